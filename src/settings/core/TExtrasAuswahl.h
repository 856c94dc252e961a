#pragma once

#include <QString>
#include <QStringList>

struct TEinstellungen;

// The two drop-down lists of automatic data saving in the Extras window: what they offer,
// which entry shows a stored setting, and what a chosen entry stores.
namespace TExtrasAuswahl {

// "nie", "00:00" … "23:00".
QStringList speicherUhrzeiten();
// "--", "1", "2", "3", "4", "6", "8", "12".
QStringList speicherIntervalle();

// Index of the hour entry for a stored hour ("07" → "07:00"); 0 ("nie") for "ni" or for a
// value the list does not hold.
int uhrzeitIndex(const QString& automDatenSpeicherUhrzeit);
// Index of the interval entry equal to the stored interval; 0 ("--") if there is none.
int intervallIndex(const QString& automDatenSpeicherInterval);

// Takes the chosen entries into the settings: the hour as its first two characters ("ni" for
// "nie"), saving on exactly when that is not "ni", the interval as at most two characters.
void übernehmen(const QString& uhrzeitEintrag, const QString& intervallEintrag,
                TEinstellungen& einstellungen);

} // namespace TExtrasAuswahl
