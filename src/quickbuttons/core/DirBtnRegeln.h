#pragma once

#include "quickbuttons/core/TDirBtnCombo.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// The quick buttons' rules that need no widget: label texts from editor lines, the number a
// setpoint text sends, which register a button means, where a slot lies.
namespace DirBtn {

// Digits from the start of `s` up to the first other character; 999 when there are none.
// No sign and no decimal separator: "21.5 °C" gives 21, "-3" gives 999.
int führerndeZahlAus(const QString& s);

// The number at the start of a setpoint text as typed, decimal comma included: "21,5 °C"
// gives "21,5", "45" gives "45". A point followed by a digit is kept ("21.5") so that the
// value is refused instead of being cut to 21. Empty when the text has no leading digit.
QString führendeZahlText(const QString& s);

// Caption label from the caption editor's lines: line 1, then lines 2 to 4 that are not
// empty (at most four lines are shown).
QString beschriftungAusZeilen(const QStringList& zeilen);

// Row title label from the title editor's lines (three-line label): one or two lines with a
// non-empty first line get an empty line in front so they appear centred.
QString titelLabelAusZeilen(const QStringList& zeilen);

// Row title label when its editor closes: one or two lines get a line break in front.
QString titelLabelNachBearbeitung(const QStringList& zeilen);

// Lines of a label or editor text; "\r\n", "\r" and "\n" all break lines. An empty text
// has no lines.
QStringList zeilenVon(const QString& text);

// Slot i < 30 lies in row i / 6, column i % 6; the clipboard slot in row 0, column 0.
int reiheVon(int slot);
int spalteVon(int slot);
// Left edge of a slot's frame in its row panel.
int rahmenLinks(int slot);

// The slot whose frame's top-left corner is nearest the drag image: the last slot (in slot
// order) less than 50 pixels away in both directions, or -1.
int PanelBerührung(const QList<QPoint>& rahmenEcken, const QPoint& kopieEcke);

// The read-write row (index into `zeilen`) that a button means. The stored name decides;
// the entry index is only a shortcut while it still names that row. -1 when the name is
// empty or the catalogue does not have it.
int sollwertZeileVon(const QList<TSollwertZeile>& zeilen, int indexSollwertBez,
                     const QString& sollwertBez);

// An actual value as a whole number: "21", "-5", "50,0" (a scaled row shows decimals) are
// whole; "21,5", "" and texts that are no number are not.
std::optional<qint64> ganzzahl(const QString& text);

// ";" separates the fields of the button file, so no stored text may keep one.
QString ohneSemikolon(QString text);

} // namespace DirBtn
