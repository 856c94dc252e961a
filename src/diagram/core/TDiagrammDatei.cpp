/*
 * Writes and reads the diagram's CSV form: a header line of "Zeitpunkt" and the series names, a
 * line of colour indices, then one line per point index with a time and one value per series,
 * separated by semicolons, with CR LF line ends and Windows-1252 bytes. lesen reverses schreiben,
 * collecting notes on lines and cells it skips or reads as 0 instead of failing. The file also
 * builds export file names and decides at which full hours an automatic export is due.
 */
#include "diagram/core/TDiagrammDatei.h"

#include "common/core/DeutscheRegion.h"
#include "common/core/Windows1252.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/Tageszahl.h"

#include "common/core/AtomaresSchreiben.h"

#include <cmath>
#include <optional>

namespace TDiagrammDatei {

QString bezeichnungImKopf(const QString& bez) {
    QString b = bez;
    // Semicolons separate the columns and line breaks the lines, so neither may stay in a series
    // name.
    b.replace(QLatin1Char(';'), QLatin1Char(','));
    b.remove(QLatin1Char('\r'));
    b.remove(QLatin1Char('\n'));
    return b;
}

QByteArray schreiben(const TDiagrammManager& m,
                     const std::function<int(const TMessreihe&)>& farbIndex) {
    QString kopf = QStringLiteral("Zeitpunkt");
    QString farben = QStringLiteral("Farben");
    std::size_t zeilen = 0;
    for (const auto& r : m.Messreihen()) {
        kopf += QLatin1Char(';') + bezeichnungImKopf(r->Bez());
        // Without a colour function every series writes -1.
        farben += QLatin1Char(';') + QString::number(farbIndex ? farbIndex(*r) : -1);
        zeilen = std::max(zeilen, r->Punkte().size());
    }
    QString text = kopf + QStringLiteral("\r\n") + farben + QStringLiteral("\r\n");
    for (std::size_t j = 0; j < zeilen; ++j) {
        QString zeile;
        for (const auto& r : m.Messreihen()) {
            // The line's time is that of the first series having a j-th point; series with fewer
            // points leave their cells empty, so each line still has one cell per series.
            if (j < r->Punkte().size()) {
                zeile = Velmor::ausTageszahl(r->Punkte()[j].Zeitpunkt)
                            .toString(QStringLiteral("dd.MM.yyyy, hh:mm:ss"));
                break;
            }
        }
        for (const auto& r : m.Messreihen()) {
            zeile += QLatin1Char(';');
            if (j < r->Punkte().size())
                zeile += TKurvenSuche::zahlAllgemein(r->Punkte()[j].Wert);
        }
        text += zeile + QStringLiteral("\r\n");
    }
    return Velmor::nachWindows1252(text);
}

namespace {
// The export's own form "dd.mm.yyyy, hh:nn:ss", read without the general parser.
QDateTime schnellerZeitpunkt(QStringView t) {
    // The form is exactly 20 characters with its separators at fixed places; anything else goes to
    // the general parser.
    if (t.size() != 20 || t[2] != u'.' || t[5] != u'.' || t[10] != u',' || t[11] != u' ' ||
        t[14] != u':' || t[17] != u':')
        return {};
    const auto zahl = [&](int von, int n) {
        int v = 0;
        for (int i = von; i < von + n; ++i) {
            // A non-digit gives -1, which makes the date or time invalid.
            if (!t[i].isDigit())
                return -1;
            v = v * 10 + t[i].digitValue();
        }
        return v;
    };
    const QDate d(zahl(6, 4), zahl(3, 2), zahl(0, 2));
    const QTime z(zahl(12, 2), zahl(15, 2), zahl(18, 2));
    if (!d.isValid() || !z.isValid())
        return {};
    return QDateTime(d, z);
}

// A German number; the common case ("-12,5": sign, at most 15 digits, one comma) is read
// exactly as digits / 10^n without QLocale.
std::optional<double> zahl(QStringView text) {
    qint64 ziffern = 0;
    int anzahl = 0, nachKomma = -1;
    bool minus = false, einfach = !text.isEmpty();
    for (qsizetype i = 0; i < text.size() && einfach; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && anzahl < 15) {
            ziffern = ziffern * 10 + c.digitValue();
            ++anzahl;
            if (nachKomma >= 0)
                ++nachKomma;
        } else if (c == u',' && nachKomma < 0 && anzahl > 0) {
            nachKomma = 0;
        } else if (c == u'-' && i == 0) {
            minus = true;
        } else {
            einfach = false;
        }
    }
    // A trailing comma ("12,"), a 16th digit or any other character falls back to the general
    // parser. "-12,5" gives 125 with one place after the comma, so 125 / 10 = 12.5, then negated;
    // at most 15 digits keep nachKomma within the table.
    if (einfach && anzahl > 0 && nachKomma != 0) {
        static constexpr double kZehner[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = double(ziffern) / kZehner[std::max(nachKomma, 0)];
        return minus ? -v : v;
    }
    return Velmor::deutscheZahl(text.toString());
}

QDateTime zeitpunkt(const QString& text) {
    const QDateTime schnell = schnellerZeitpunkt(QStringView(text).trimmed());
    if (schnell.isValid())
        return schnell;
    // After the fast path, forms with or without comma, without seconds, or with one-digit day and
    // month are tried in turn.
    static const QStringList formen{
        QStringLiteral("dd.MM.yyyy, hh:mm:ss"), QStringLiteral("dd.MM.yyyy hh:mm:ss"),
        QStringLiteral("dd.MM.yyyy, hh:mm"),    QStringLiteral("dd.MM.yyyy hh:mm"),
        QStringLiteral("d.M.yyyy, hh:mm:ss"),   QStringLiteral("d.M.yyyy hh:mm:ss")};
    const QString t = text.trimmed();
    for (const QString& f : formen) {
        const QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}
} // namespace

TInhalt lesen(const QByteArray& bytes) {
    TInhalt inhalt;
    QString text = Velmor::vonWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // The final CR LF would otherwise leave an empty last line.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    // Header and colour line alone hold no points, so the result stays empty.
    if (zeilen.size() <= 2)
        return inhalt;
    const QStringList kopf = zeilen[0].split(QLatin1Char(';'));
    const QStringList farben = zeilen[1].split(QLatin1Char(';'));
    for (qsizetype j = 1; j < kopf.size(); ++j) {
        TReihe r;
        r.bez = kopf[j];
        bool ok = false;
        const int c = j < farben.size() ? farben[j].trimmed().toInt(&ok) : 1;
        // A missing or unreadable colour index becomes 1.
        r.farbIndex = j < farben.size() ? (ok ? c : 1) : 1;
        inhalt.reihen.append(r);
    }
    if (inhalt.reihen.isEmpty())
        return inhalt;
    for (qsizetype z = 2; z < zeilen.size(); ++z) {
        if (zeilen[z].trimmed().isEmpty())
            continue;
        const QList<QStringView> zellen = QStringView(zeilen[z]).split(QLatin1Char(';'));
        const QDateTime d = zeitpunkt(zellen[0].toString());
        if (!d.isValid()) {
            // z + 1 is the line's 1-based number in the file.
            inhalt.hinweise.append(
                QStringLiteral("Zeile %1: Zeitpunkt \"%2\" nicht lesbar, Zeile übersprungen")
                    .arg(z + 1)
                    .arg(zellen[0].left(40).toString()));
            continue;
        }
        const double t = Velmor::zuTageszahl(d);
        if (zellen.size() - 1 > inhalt.reihen.size())
            inhalt.hinweise.append(
                QStringLiteral("Zeile %1: mehr Werte als Spalten, überzählige ignoriert")
                    .arg(z + 1));
        for (qsizetype k = 1; k < zellen.size() && k <= inhalt.reihen.size(); ++k) {
            // Empty cells are skipped, matching the empty cells schreiben writes for shorter
            // series.
            if (zellen[k].trimmed().isEmpty())
                continue;
            const std::optional<double> v = zahl(zellen[k].trimmed());
            if (!v)
                inhalt.hinweise.append(
                    QStringLiteral("Zeile %1, Spalte %2: \"%3\" ist keine Zahl, als 0 gelesen")
                        .arg(z + 1)
                        .arg(k + 1)
                        .arg(zellen[k].left(40).toString()));
            // A cell that is no number still adds a point, with value 0 and a note.
            inhalt.reihen[k - 1].punkte.append({t, v.value_or(0.0)});
        }
    }
    return inhalt;
}

bool speichern(const QString& pfad, const QByteArray& bytes, QString* fehler) {
    return Velmor::schreibeAtomar(pfad, bytes, fehler);
}

QString speicherName(const QString& geraetePraefix, const QDateTime& jetzt) {
    return geraetePraefix + QStringLiteral("Export ") +
           jetzt.toString(QStringLiteral("yyyy-MM-dd, hhmm")) + QStringLiteral(".csv");
}

bool automatischFaellig(const QTime& jetzt, const QString& uhrzeit, const QString& intervall) {
    // "ni" turns the automatic export off; otherwise it can only fall on a full hour.
    if (uhrzeit == QLatin1String("ni") || jetzt.minute() != 0)
        return false;
    bool ok = false;
    int h = uhrzeit.trimmed().toInt(&ok);
    if (!ok)
        h = 0;
    if (ok && h == jetzt.hour())
        return true;
    const int d = intervall.trimmed().toInt(&ok);
    // A missing or non-positive interval leaves only the start hour.
    if (!ok || d <= 0)
        return false;
    // From the start hour, every interval hours up to 24: "6" and "4" give 6, 10, 14, 18 and 22.
    // An unreadable start hour counts from 0 without matching 0 itself, so interval "8" gives 8
    // and 16.
    for (h += d; h <= 24; h += d)
        if (h == jetzt.hour())
            return true;
    return false;
}

} // namespace TDiagrammDatei
