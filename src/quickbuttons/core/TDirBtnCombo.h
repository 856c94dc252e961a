#pragma once

#include <QString>
#include <QStringList>

// One quick button's stored setpoint, and the grid's fixed shape.
namespace Velmor {

inline constexpr int kDirBtnReihen = 5;
inline constexpr int kDirBtnSpalten = 6;
inline constexpr int kDirButtons = kDirBtnReihen * kDirBtnSpalten; // visible slots 0 … 29
// Slot 30 is never shown; the pop-up menu keeps its clipboard there.
inline constexpr int kDirBtnZwischenablage = kDirButtons;
inline constexpr int kDirBtnSlots = kDirButtons + 1;
// Entries 0 and 1 of the setpoint-name list are "Bitte auswählen..." and an empty line;
// entry k ≥ 2 is read-write row k − 1.
inline constexpr int kErsterSollwertEintrag = 2;
// führerndeZahlAus's answer for a text without a leading number.
inline constexpr int kKeineZahl = 999;

} // namespace Velmor

struct TDirBtnCombo {
    QString Beschriftung;     // caption, lines separated by '\n'
    int indexSollwertBez = 0; // entry of the setpoint-name list; < 2: no setpoint chosen
    QString SollwertBez;      // the setpoint's name; decides which register is written
    QString SollWert;         // setpoint text; its leading digits are the value sent
    QString IstWert;          // actual value when the button was last clicked

    bool operator==(const TDirBtnCombo&) const = default;
};

// A read-write row as the quick buttons see it (row n of the catalogue at index n − 1).
struct TSollwertZeile {
    QString kennung;
    QString bezeichnung;
    QStringList bem;     // remark lines: the setpoint choices
    QString erläuterung; // hint of the row's explanation button
    QString istWert;     // actual value the row shows now
};
