/*
 * Converts the quick-button layout to and from the bytes of the per-device button file.
 * schreibeBytes builds the text, flattening each field with feld, and encodes it; speichern writes
 * those bytes and replaces the old file only when the write succeeds. lese decodes, splits on line
 * breaks and fills a TButtonDateiInhalt from the front, stopping at the first line that is missing
 * or too short.
 */
#include "quickbuttons/core/TButtonDatei.h"

#include "common/core/Windows1252.h"
#include "quickbuttons/core/DirBtnRegeln.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace {

// A line break inside a field is written as "|".
QString feld(const QString& text) {
    // CR LF is replaced before lone CR and LF, so it becomes one "|", not two.
    QString f = DirBtn::ohneSemikolon(text);
    f.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    f.replace(QLatin1Char('\r'), QLatin1Char('|'));
    f.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return f;
}

QString zeilenumbrüche(QString f) {
    return f.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

QString kurzHinweis(int zeile) {
    return QStringLiteral("Die Button-Datei ist unvollständig: Zeile %1 fehlt oder hat zu wenige "
                          "Felder. Die Angaben davor wurden übernommen.")
        .arg(zeile);
}

} // namespace

QByteArray TButtonDatei::schreibeBytes(const TButtonBelegung& b) {
    QString text = QStringLiteral("Reihen-Titel");
    for (const QString& t : b.titel)
        text += QLatin1Char(';') + feld(t);
    text += QStringLiteral("\r\nButton-Nr;Beschriftung;indexSollwertBez;SollwertBez;SollWert\r\n");
    // Only the visible slots are written, each with its slot number in field 0.
    for (int i = 0; i < Velmor::kDirButtons; ++i) {
        const TButtonBelegung::TButton& k = b.buttons[i];
        text += QString::number(i) + QLatin1Char(';') + feld(k.Beschriftung) + QLatin1Char(';') +
                QString::number(k.indexSollwertBez) + QLatin1Char(';') + feld(k.SollwertBez) +
                QLatin1Char(';') + feld(k.SollWert) + QStringLiteral("\r\n");
    }
    return Velmor::nachWindows1252(text);
}

TButtonDateiInhalt TButtonDatei::lese(const QByteArray& bytes) {
    TButtonDateiInhalt inhalt;
    // Splitting on LF and then chopping a trailing CR reads files with either CR LF or bare LF
    // line ends.
    QStringList zeilen = Velmor::vonWindows1252(bytes).split(QLatin1Char('\n'));
    // The CR LF after the last line leaves one empty piece.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);

    const QStringList titel = zeilen.value(0).split(QLatin1Char(';'));
    if (zeilen.isEmpty() || titel.size() < 1 + Velmor::kDirBtnReihen) {
        inhalt.hinweis = kurzHinweis(1);
        return inhalt;
    }
    for (int r = 0; r < Velmor::kDirBtnReihen; ++r)
        inhalt.belegung.titel[r] = zeilenumbrüche(titel[r + 1]);
    inhalt.titelGelesen = true;

    for (int i = 0; i < Velmor::kDirButtons; ++i) {
        // Button i sits on file line i + 3 (counted from 1), hence index zeile − 1. Field 0 is not
        // checked: position alone decides the slot.
        const int zeile = i + 3;
        if (zeile > zeilen.size()) {
            inhalt.hinweis = kurzHinweis(zeile);
            return inhalt;
        }
        const QStringList f = zeilen[zeile - 1].split(QLatin1Char(';'));
        if (f.size() < 5) {
            inhalt.hinweis = kurzHinweis(zeile);
            return inhalt;
        }
        TButtonBelegung::TButton& k = inhalt.belegung.buttons[i];
        k.Beschriftung = zeilenumbrüche(f[1]);
        bool ok = false;
        // A field that is not a number gives 0, which is below entry 2 and so means no setpoint is
        // chosen.
        const int index = f[2].trimmed().toInt(&ok);
        k.indexSollwertBez = ok ? index : 0;
        k.SollwertBez = f[3];
        k.SollWert = f[4];
        inhalt.buttonsGelesen = i + 1;
    }
    return inhalt;
}

QString TButtonDatei::speichern(const QString& pfad, const TButtonBelegung& b) {
    const QByteArray bytes = schreibeBytes(b);
    QSaveFile datei(pfad);
    // Unbuffered: a buffered QSaveFile ignores a short write (disk full) in commit() and
    // would replace the old file with a cut-off one.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        datei.write(bytes) != bytes.size() || !datei.commit()) {
        return QStringLiteral("Die Button-Belegung konnte nicht gespeichert werden. Die Datei "
                              "\"%1\" ist nicht beschreibbar; eine vorhandene Datei bleibt "
                              "unverändert.")
            .arg(QDir::toNativeSeparators(pfad));
    }
    // An empty text means the file was written.
    return {};
}
