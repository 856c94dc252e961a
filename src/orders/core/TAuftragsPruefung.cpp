/*
 * Decides whether an order's conditions hold: numbers in German notation, comparing a current
 * value with a threshold, a time and date trigger that fires once between two checks, and a
 * quantity looked up by name among the rows. It also turns the repetition choice into milliseconds
 * and parses whole numbers. The gezählt parameters are only ever set to true, never cleared, so
 * the caller initialises them and learns whether any condition was active.
 */
#include "orders/core/TAuftragsPruefung.h"

#include <QLocale>
#include <cmath>

namespace TAuftragsPruefung {

std::optional<double> zahl(const QString& text) {
    // Built once; group separators are refused, so "17,5" gives 17.5 while "1.000" gives no
    // number.
    static const QLocale de = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return l;
    }();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = de.toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool BedingungStimmt(const QString& a, const QString& vg, const QString& b) {
    const auto x = zahl(a);
    const auto y = zahl(b);
    if (!x || !y)
        return false;
    if (vg == QLatin1String("="))
        return *x == *y;
    if (vg == QLatin1String(">"))
        return *x > *y;
    if (vg == QLatin1String("<"))
        return *x < *y;
    // Any other comparison text, "" included, never holds.
    return false;
}

namespace {
// Drops milliseconds: 12:00:00.700 counts as 12:00:00.
QDateTime aufSekunde(const QDateTime& t) {
    QDateTime s = t;
    s.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return s;
}
} // namespace

bool ZeitpunktOK(const TAuftragData& d, const QDateTime& vorher, const QDateTime& jetzt,
                 bool& gezählt) {
    if (!d.BedingungUhrZeit && !d.BedingungDatum)
        return true;
    gezählt = true;
    if (d.BedingungDatum && d.Datum != jetzt.date())
        return false;
    if (d.BedingungUhrZeit) {
        const QDateTime bis = aufSekunde(jetzt);
        // The window is (von, bis]: checks at 11:59:59.4 and 12:00:00.2 fire a 12:00:00 order, and
        // the next check at 12:00:01 starts after it, so it fires once; without a previous check
        // the window is the second ending now.
        const QDateTime von = vorher.isValid() ? aufSekunde(vorher) : bis.addSecs(-1);
        const QTime z = d.Uhrzeit;
        const QDateTime ziel(jetzt.date(), QTime(z.hour(), z.minute(), z.second()));
        if (!(von < ziel && ziel <= bis))
            return false;
    }
    return true;
}

bool MessgrösseOK(const QString& bez, const QString& vg, const QString& wert,
                  const QList<TAuftragsZeile>& zeilen, bool& gezählt) {
    if (!Velmor::bezGewählt(bez))
        return true;
    gezählt = true;
    bool gefunden = false;
    // Every row with that name must meet the condition; no row at all counts as not met.
    for (const TAuftragsZeile& z : zeilen) {
        if (z.bez != bez)
            continue;
        gefunden = true;
        if (!BedingungStimmt(z.wert, vg, wert))
            return false;
    }
    return gefunden;
}

int wiederholungsIntervallMs(const QString& text) {
    const int index = Velmor::kSendeWiederholungen.indexOf(text);
    if (index <= 0)
        return 0;
    if (index == 1)
        return 60000;
    // "alle 10 Min." has "10" at index 5, giving 600000; "alle 60 Min." gives 3600000; an unknown
    // text or "keine Wiederholung" gives 0.
    return text.mid(5, 2).toInt() * 60000;
}

std::optional<qint64> ganzzahl(const QString& text) {
    bool ok = false;
    // Surrounding blanks are allowed: " 5 " gives 5, while "5,0" gives nullopt.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace TAuftragsPruefung
