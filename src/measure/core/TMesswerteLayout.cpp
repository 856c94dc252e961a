/*
 * Computes the measurement screen's layout from a poll plan without touching widgets. berechne
 * walks the read sheet to number modules in header order and collect read data rows. It then walks
 * the read-write sheet, where the k-th header again means module k, collects write rows and closes
 * each module's panel when the next row ends the section. Panels stack downwards, each taking the
 * next of four colours, and rows are then numbered within their module. The free helpers parse a
 * cell's leading integer, classify two-state rows, choose the marker and strip control characters.
 */
#include "measure/core/TMesswerteLayout.h"

#include <algorithm>

int ganzzahlAmAnfang(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negativ = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negativ = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    // Only ASCII digits are taken: " -12abc" gives -12, "x5" gives 0.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        v = v * 10 + (text.at(i).unicode() - '0');
        if (v > 1'000'000'000LL)
            break; // far beyond any limit a row can carry
        ++i;
    }
    return int(negativ ? -v : v);
}

bool istZweiZustand(const QString& min, const QString& max) {
    // Example: min "" reads 0 and max "1" reads 1, so the row is two-state; 0 and 2 is not.
    return ganzzahlAmAnfang(min) + 1 == ganzzahlAmAnfang(max);
}

namespace {
bool istModulkopf(const TAbfrageZeile& z) {
    return z.art == TAbfrageZeile::Art::Modulkopf && !z.bezeichnung.isEmpty() &&
           z.bezeichnung != QLatin1String("Ende");
}
// A section ends at the next module header or the "Ende" row.
bool istAbschnittsende(const TAbfrageZeile& z) {
    return z.art == TAbfrageZeile::Art::Modulkopf && !z.bezeichnung.isEmpty();
}
bool istDatenzeile(const TAbfrageZeile& z) {
    return z.art == TAbfrageZeile::Art::Wert || z.art == TAbfrageZeile::Art::Berechnet;
}
} // namespace

TMesswerteLayout TMesswerteLayout::berechne(const TAbfragePlan& plan, int vorlageTop,
                                            int& panFarbNr) {
    TMesswerteLayout l;
    // Grows the list up to module p, numbering new entries from 1, so a header in either sheet
    // creates its module.
    const auto modul = [&l](int p) -> TModulLayout& {
        while (l.module.size() < p) {
            TModulLayout neu;
            neu.nr = int(l.module.size()) + 1;
            l.module.append(neu);
        }
        return l.module[p - 1];
    };

    int p = 0;
    for (const TAbfrageZeile& z : plan.lese) {
        if (istModulkopf(z)) {
            ++p;
            modul(p).name = z.bezeichnung;
        } else if (istDatenzeile(z) && p > 0) {
            ++modul(p).reads;
            TZeilenLayout zl;
            zl.zeilenNr = z.zeilenNr;
            zl.modulNr = p;
            zl.dual = istZweiZustand(z.min, z.max);
            zl.berechnet = !z.formel.isEmpty();
            // Points at the element of plan.lese, so the plan must stay unchanged while the layout
            // is in use.
            zl.quelle = &z;
            l.lese.append(zl);
        }
    }

    // The write sheet restarts at module 1: its k-th header is matched to the read sheet's k-th
    // header by order only.
    p = 0;
    int v = 0;
    int vorherigerTop = vorlageTop;
    bool erstesPanel = true;
    const auto abschliessen = [&](int modulNr) {
        TModulLayout& m = modul(modulNr);
        // A module gets a panel once, and only if it has rows in either sheet.
        if (m.hatPanel || (m.reads == 0 && m.writes == 0))
            return;
        const int n = std::max(m.reads, m.writes);
        // Example: vorlageTop 100 and a first module with 4 reads and 2 writes give top 100 and
        // height 215. The next panel's top is 100 + 35*4 + 78 = 318, three pixels below the
        // previous bottom.
        m.top = erstesPanel ? vorlageTop : vorherigerTop + kZeilenHoehe * v + 78;
        m.hoehe = kZeilenHoehe * n + 75;
        m.hatPanel = true;
        l.gesamtPanelHöhe = m.top + m.hoehe;
        // Cycles 1, 2, 3, 4, 1; a start value of 0 or 4 gives 1.
        panFarbNr = panFarbNr % 4 + 1;
        m.farbNr = panFarbNr;
        if (l.dbp < 5)
            l.DirBtnPanels[l.dbp++] = modulNr;
        vorherigerTop = m.top;
        erstesPanel = false;
        v = n;
    };
    bool offen = false;
    for (int r = 0; r < plan.schreib.size(); ++r) {
        const TAbfrageZeile& z = plan.schreib.at(r);
        if (istModulkopf(z)) {
            ++p;
            modul(p).name = z.bezeichnung;
            offen = true;
        } else if (z.art == TAbfrageZeile::Art::Wert && p > 0) {
            ++modul(p).writes;
            TZeilenLayout zl;
            zl.zeilenNr = z.zeilenNr;
            zl.modulNr = p;
            zl.dual = istZweiZustand(z.min, z.max);
            zl.quelle = &z;
            l.schreib.append(zl);
        }
        // The panel is closed when the row after this one is a header or "Ende", so the section's
        // row count is final by then.
        const bool naechsteEndet =
            r + 1 < plan.schreib.size() && istAbschnittsende(plan.schreib.at(r + 1));
        if (naechsteEndet && offen && p > 0) {
            abschliessen(p);
            offen = false;
        }
    }
    // A table that ends with data rows and no closing row still gets its last panel.
    if (offen && p > 0)
        abschliessen(p);
    // Modules that only the read sheet knows (the load refuses such files; keep it safe).
    for (int m = 1; m <= int(l.module.size()); ++m)
        if (m > p)
            abschliessen(m);

    // Row positions within their module.
    const auto positionen = [](QList<TZeilenLayout>& zeilen) {
        int letztesModul = -1;
        int k = 0;
        for (TZeilenLayout& z : zeilen) {
            // k restarts at 1 when the module changes, giving y 45 for k 1 and y 115 for k 3. A
            // module's rows arrive together because both lists were filled in sheet order.
            k = z.modulNr == letztesModul ? k + 1 : 1;
            letztesModul = z.modulNr;
            z.k = k;
            z.y = kZeilenHoehe * k + 10;
        }
    };
    positionen(l.lese);
    positionen(l.schreib);
    return l;
}

QString markerText(bool dual, bool berechnet) {
    if (berechnet)
        return QStringLiteral("B");
    return dual ? QStringLiteral("D") : QString();
}

QString CleanString(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        if (c.unicode() < 32)
            continue;
        // 8230 is the single-character ellipsis.
        if (c.unicode() == 8230)
            r += QStringLiteral("...");
        else
            r += c;
    }
    return r;
}
