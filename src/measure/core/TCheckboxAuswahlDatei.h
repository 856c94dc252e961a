#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The recording selection file "…Checkbox-Auswahl.txt": six lines with CR LF in
// Windows-1252 (all ASCII): a heading, the selected read rows ("2;5;17;"), their colour
// indices, a heading, the selected read-write rows, their colour indices.
struct TAuswahlEintrag {
    int zeile = 0;
    std::optional<int> farbe; // no colour piece, or none > 0: the automatic colour stays
    bool operator==(const TAuswahlEintrag&) const = default;
};

struct TCheckboxAuswahl {
    QList<TAuswahlEintrag> lese;
    QList<TAuswahlEintrag> schreib;
    // Reading: how many of the six lines were missing, and row pieces without a colour.
    int fehlendeZeilen = 0;
    int ohneFarbe = 0;
};

namespace TCheckboxAuswahlDatei {
QString dateiname(const QString& geraetePraefix);
// Every entry is written (not only rows 1..100); colours missing are written as 0.
QByteArray schreiben(const TCheckboxAuswahl& auswahl);
// Never throws. Pieces that are no number or not above 0 are skipped as the file format
// says; a short file gives what its lines hold.
TCheckboxAuswahl lesen(const QByteArray& bytes);
} // namespace TCheckboxAuswahlDatei

namespace TCheckboxAuswahlDatei {
// Writes the file atomically; false with `fehler` set when it could not be written (an
// existing file then stays as it was).
bool speichern(const QString& pfad, const TCheckboxAuswahl& auswahl, QString* fehler = nullptr);
} // namespace TCheckboxAuswahlDatei
