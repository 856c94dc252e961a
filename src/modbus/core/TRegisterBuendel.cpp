/*
 * Groups a query plan's value rows into shared register requests, and remembers which of those
 * requests a device refused. bilde runs the grouping once over the read rows and then over the
 * write rows. Both runs append to one bundle list, so the write bundles are numbered after the
 * read bundles. Each row gets its bundle index or -1. TBündelZustand keeps the refused bundle
 * numbers under a mutex and empties them whenever a call brings a connection number other than the
 * last one seen.
 */
#include "modbus/core/TRegisterBuendel.h"

#include <algorithm>

namespace {

// One row that may be bundled, covering registers [adr, ende).
struct TKandidat {
    int index; // row in its table
    int adr;
    int ende; // one past the last register
};

// Sorts the rows by address and closes a bundle when the next row would leave a gap wider
// than maxLücke or make the request longer than the most one read may ask.
void bündele(const QList<TAbfrageZeile>& zeilen, bool leseTabelle, int maxLücke,
             QList<TRegisterBündel>& bündel, QList<int>& zuordnung) {
    // Every row starts as -1 (its own request). Only rows inside a closed run of two or more get
    // an index.
    zuordnung = QList<int>(zeilen.size(), -1);
    QList<TKandidat> kandidaten;
    for (int i = 0; i < zeilen.size(); ++i) {
        const TAbfrageZeile& z = zeilen.at(i);
        if (z.art != TAbfrageZeile::Art::Wert || z.adr < 0)
            continue;
        // Read rows span their own register count; write rows always count as one register.
        const int anz = leseTabelle ? z.anzReg : 1;
        if (anz != 1 && anz != 2 && anz != 4)
            continue;
        // A span must end by 0x10000: a row at 65535 with 2 registers would end at 65537 and is
        // skipped.
        if (z.adr + anz > 0x10000)
            continue;
        kandidaten.append({i, z.adr, z.adr + anz});
    }
    // Stable sort keeps rows with equal addresses in table order.
    std::stable_sort(kandidaten.begin(), kandidaten.end(),
                     [](const TKandidat& a, const TKandidat& b) { return a.adr < b.adr; });

    qsizetype erster = 0;
    int start = 0;
    int ende = 0;
    // Closes the run kandidaten[erster, bis). A run of one row adds no bundle, so a lone row keeps
    // -1; nr is the new bundle's position in the shared list.
    const auto schliesse = [&](qsizetype bis) {
        if (bis - erster >= 2) {
            const int nr = int(bündel.size());
            bündel.append({quint16(start), quint16(ende - start)});
            for (qsizetype k = erster; k < bis; ++k)
                zuordnung[kandidaten.at(k).index] = nr;
        }
    };
    for (qsizetype k = 0; k < kandidaten.size(); ++k) {
        const TKandidat& c = kandidaten.at(k);
        const int neuesEnde = std::max(ende, c.ende);
        // Joins when the gap is at most maxLücke and the span stays within 125. With maxLücke 2,
        // an open run 100..102 (ende 102) takes a 2-register row at 104, since the gap is 2 and
        // the span becomes 6. Overlapping rows give a negative gap and always pass the gap test.
        if (k > 0 && c.adr - ende <= maxLücke && neuesEnde - start <= TBündelPlan::kMaxRegister) {
            ende = neuesEnde;
            continue;
        }
        if (k > 0)
            schliesse(k);
        erster = k;
        start = c.adr;
        ende = c.ende;
    }
    // The last run is still open after the loop.
    if (!kandidaten.isEmpty())
        schliesse(kandidaten.size());
}

} // namespace

TBündelPlan TBündelPlan::bilde(const TAbfragePlan& plan, int maxLücke) {
    TBündelPlan b;
    // A negative gap becomes 0, so only adjacent or overlapping rows join.
    const int lücke = std::clamp(maxLücke, 0, TBündelEinstellung::kMaxLücke);
    bündele(plan.lese, true, lücke, b.bündel, b.lese);
    bündele(plan.schreib, false, lücke, b.bündel, b.schreib);
    return b;
}

// Called with the lock held. A new connection number forgets every refusal, so a fresh link tries
// each bundle again.
void TBündelZustand::vergissAlteVerbindung(quint64 verbindungsNr) {
    if (verbindungsNr != m_verbindungsNr) {
        m_geteilt.clear();
        m_verbindungsNr = verbindungsNr;
    }
}

bool TBündelZustand::geteilt(int bündel, quint64 verbindungsNr) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    vergissAlteVerbindung(verbindungsNr);
    return m_geteilt.contains(bündel);
}

void TBündelZustand::teile(int bündel, quint64 verbindungsNr) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    vergissAlteVerbindung(verbindungsNr);
    m_geteilt.insert(bündel);
}
