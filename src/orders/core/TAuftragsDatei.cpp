/*
 * Turns orders into the bytes of the order file and back, and reads and writes that file. inBytes
 * writes a byte-order mark and one line per order with its 18 fields joined by ";", replacing
 * characters in text fields that would break the layout. ausBytes refuses the whole file when it
 * has too many non-blank lines; otherwise it parses line by line and stops at the first bad line,
 * keeping the orders read before it. lesen gets the bytes through Velmor::leseDatei and throws
 * TFehler when they cannot be read; schreiben writes through QSaveFile so an existing file is
 * replaced only after a complete write.
 */
#include "orders/core/TAuftragsDatei.h"

#include "common/core/BegrenztLesen.h"

#include "common/core/TFehler.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {
// Written at the start of every file and stripped when present; a file without it is read too.
const QByteArray kBom("\xEF\xBB\xBF");
// Writing uses these padded formats; reading parses with the separate formats at the QTime and
// QDate calls.
const QString kZeitFormat = QStringLiteral("hh:mm:ss");
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

// The file has no quoting: a ";" in a text would shift every later field of the line.
// Line breaks would split the order; both become harmless characters.
QString feld(QString text) {
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Reading counts only an exact "1" as true; any other text gives false.
QString bool01(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// The field order here must match the indexes ausBytes reads; time and date skip feld because
// their formats contain no ";".
QByteArray TAuftragsDatei::inBytes(const QList<TAuftragData>& auftraege) {
    QByteArray bytes = kBom;
    for (const TAuftragData& d : auftraege) {
        const QStringList f{feld(d.Auftragsname),
                            bool01(d.BedingungUhrZeit),
                            d.Uhrzeit.toString(kZeitFormat),
                            bool01(d.BedingungDatum),
                            d.Datum.toString(kDatumFormat),
                            feld(d.BezA),
                            feld(d.BezB),
                            feld(d.VergleichA),
                            feld(d.VergleichB),
                            feld(d.WertA),
                            feld(d.WertB),
                            feld(d.BezSendenA),
                            feld(d.BezSendenB),
                            feld(d.SollwertSendenA),
                            feld(d.SollwertSendenB),
                            feld(d.SendeWiederholung),
                            feld(d.SendeWiederholungAnzahl),
                            feld(d.SMStext)};
        // Every line, the last one included, ends with CR LF; the split on LF then leaves an empty
        // piece at the end, which the reader skips.
        bytes += f.join(QLatin1Char(';')).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

TAuftragsDateiInhalt TAuftragsDatei::ausBytes(const QByteArray& bytes) {
    TAuftragsDateiInhalt inhalt;
    QByteArray rest = bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes;
    const QString text = QString::fromUtf8(rest);
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // Only non-blank lines are counted: 101 orders plus blank lines gives 101, which exceeds the
    // limit, so abgelehnt is set and no order is returned.
    const qsizetype aufträge = std::count_if(
        zeilen.cbegin(), zeilen.cend(), [](const QString& z) { return !z.trimmed().isEmpty(); });
    if (aufträge > kMaxAufträge) {
        inhalt.abgelehnt = true;
        inhalt.fehler = QStringLiteral("Die Auftragsdatei enthält %1 Aufträge; geladen werden "
                                       "höchstens %2. Die Datei wurde nicht geladen, die "
                                       "Aufträge auf dem Bildschirm bleiben unverändert.")
                            .arg(aufträge)
                            .arg(kMaxAufträge);
        return inhalt;
    }
    // nr starts at 1 so the message names the line as a person counts it.
    for (int nr = 1; nr <= zeilen.size(); ++nr) {
        QString z = zeilen[nr - 1];
        // The split on LF leaves the CR of each CR LF line end.
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
        if (z.trimmed().isEmpty())
            continue; // the end of the last line, or a blank line
        // Without quoting, an extra ";" in a line gives 19 parts and the line is refused.
        const QStringList f = z.split(QLatin1Char(';'));
        // Every error path sets this message and returns at once with the orders parsed so far.
        const auto fehler = [&](const QString& was) {
            inhalt.fehler =
                QStringLiteral("Die Auftragsdatei ist in Zeile %1 fehlerhaft: %2").arg(nr).arg(was);
        };
        if (f.size() != kFelder) {
            fehler(QStringLiteral("%1 statt %2 Felder.").arg(f.size()).arg(kFelder));
            return inhalt;
        }
        // A field cut to fit would turn "000…045" into another number.
        for (int k = 0; k < f.size(); ++k)
            if (f[k].size() > kMaxFeldZeichen) {
                fehler(QStringLiteral("Feld %1 ist %2 Zeichen lang, erlaubt sind höchstens %3.")
                           .arg(k + 1)
                           .arg(f[k].size())
                           .arg(kMaxFeldZeichen));
                return inhalt;
            }
        TAuftragData d;
        // Text fields are taken as they stand, untrimmed; only time and date are trimmed before
        // parsing.
        d.Auftragsname = f[0];
        d.BedingungUhrZeit = f[1] == QLatin1String("1");
        d.Uhrzeit = QTime::fromString(f[2].trimmed(), QStringLiteral("H:mm:ss"));
        d.BedingungDatum = f[3] == QLatin1String("1");
        d.Datum = QDate::fromString(f[4].trimmed(), QStringLiteral("d.M.yyyy"));
        // Both are parsed first, then checked in this order, so a bad time is reported even when
        // the date is bad too.
        if (!d.Uhrzeit.isValid()) {
            fehler(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(f[2]));
            return inhalt;
        }
        if (!d.Datum.isValid()) {
            fehler(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(f[4]));
            return inhalt;
        }
        d.BezA = f[5];
        d.BezB = f[6];
        d.VergleichA = f[7];
        d.VergleichB = f[8];
        d.WertA = f[9];
        d.WertB = f[10];
        d.BezSendenA = f[11];
        d.BezSendenB = f[12];
        d.SollwertSendenA = f[13];
        d.SollwertSendenB = f[14];
        d.SendeWiederholung = f[15];
        d.SendeWiederholungAnzahl = f[16];
        d.SMStext = f[17];
        inhalt.auftraege.append(d);
    }
    return inhalt;
}

TAuftragsDateiInhalt TAuftragsDatei::lesen(const QString& pfad) {
    const Velmor::TGelesen g = Velmor::leseDatei(pfad, Velmor::TDateiArt::Auftraege);
    if (!g.ok)
        throw TFehler(g.fehlt ? QStringLiteral("Die Auftragsdatei \"%1\" konnte nicht gelesen "
                                               "werden.")
                                    .arg(QDir::toNativeSeparators(pfad))
                              : g.fehler);
    // Parse errors come back in the result, not as an exception.
    return ausBytes(g.bytes);
}

void TAuftragsDatei::schreiben(const QString& pfad, const QList<TAuftragData>& auftraege) {
    const QByteArray bytes = inBytes(auftraege);
    // QSaveFile writes to a temporary file, and commit swaps it in only when every step succeeded.
    QSaveFile datei(pfad);
    // Unbuffered: a buffered QSaveFile ignores a short write (disk full) in commit() and
    // would replace the old file with a cut-off one.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        datei.write(bytes) != bytes.size() || !datei.commit())
        throw TFehler(QStringLiteral("Die Aufträge konnten nicht gespeichert werden. Die Datei "
                                     "\"%1\" ist nicht beschreibbar; eine vorhandene Datei bleibt "
                                     "unverändert.")
                          .arg(QDir::toNativeSeparators(pfad)));
}
