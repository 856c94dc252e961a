#include "measure/core/TCheckboxAuswahlDatei.h"

#include "common/core/Windows1252.h"

namespace TCheckboxAuswahlDatei {
namespace {

// Each entry ends with ';', so rows {2, 5} with colours {3, none} give "2;5;" and "3;0;".
void schreibeZeilen(QByteArray& out, const QList<TAuswahlEintrag>& eintraege) {
    QByteArray zeilen, farben;
    for (const TAuswahlEintrag& e : eintraege) {
        zeilen += QByteArray::number(e.zeile) + ';';
        farben += QByteArray::number(e.farbe.value_or(0)) + ';';
    }
    out += zeilen + "\r\n" + farben + "\r\n";
}

// Unparsable text reads 0, which callers treat as no row or no colour.
int ganzzahl(const QString& piece) {
    bool ok = false;
    const int v = piece.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Row pieces with their colour pieces; `maxStuecke` limits how many pieces are looked at.
QList<TAuswahlEintrag> paare(const QString& zeilenText, const QString& farbText, int& ohneFarbe) {
    const QStringList zeilen = zeilenText.split(QLatin1Char(';'));
    const QStringList farben = farbText.split(QLatin1Char(';'));
    QList<TAuswahlEintrag> out;
    // The trailing ';' leaves an empty last piece, which reads 0 and is skipped.
    for (qsizetype k = 0; k < zeilen.size(); ++k) {
        const int r = ganzzahl(zeilen[k]);
        if (r <= 0)
            continue;
        TAuswahlEintrag e{r, std::nullopt};
        // A colour piece of 0, as written for entries without a colour, gives no colour but is not
        // counted in ohneFarbe; only an absent or blank piece is counted.
        if (k < farben.size() && !farben[k].trimmed().isEmpty()) {
            const int c = ganzzahl(farben[k]);
            if (c > 0)
                e.farbe = c;
        } else {
            ++ohneFarbe;
        }
        out.append(e);
    }
    return out;
}

} // namespace

QString dateiname(const QString& geraetePraefix) {
    return geraetePraefix + QStringLiteral("Checkbox-Auswahl.txt");
}

QByteArray schreiben(const TCheckboxAuswahl& auswahl) {
    QByteArray out = "Read-Checkboxen/Farben:\r\n";
    schreibeZeilen(out, auswahl.lese);
    out += "ReadWrite-Checkboxen/Farben:\r\n";
    schreibeZeilen(out, auswahl.schreib);
    return out;
}

TCheckboxAuswahl lesen(const QByteArray& bytes) {
    QString text = Velmor::vonWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // The line break after line 6 leaves one empty piece that is no line.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    TCheckboxAuswahl a;
    // A four-line file gives fehlendeZeilen 2. resize pads with empty lines so indices 1 to 5
    // exist, and the missing section comes out empty. The headings at indices 0 and 3 are not
    // checked.
    a.fehlendeZeilen = int(qMax<qsizetype>(0, 6 - zeilen.size()));
    zeilen.resize(qMax<qsizetype>(6, zeilen.size()));
    a.lese = paare(zeilen[1], zeilen[2], a.ohneFarbe);
    // Both sections add to the same ohneFarbe count.
    a.schreib = paare(zeilen[4], zeilen[5], a.ohneFarbe);
    return a;
}

} // namespace TCheckboxAuswahlDatei

#include "common/core/AtomaresSchreiben.h"

bool TCheckboxAuswahlDatei::speichern(const QString& pfad, const TCheckboxAuswahl& auswahl,
                                      QString* fehler) {
    return Velmor::schreibeAtomar(pfad, schreiben(auswahl), fehler);
}
