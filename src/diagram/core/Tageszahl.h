#pragma once

#include <QDateTime>

// Date-times as day numbers: whole days since 1899-12-30, the fraction is the time of day,
// in local time. Recorded points and the diagram files keep their times this way.
namespace Velmor {

double zuTageszahl(const QDateTime& zeit);
QDateTime ausTageszahl(double tage);

// Milliseconds of a day number, rounded, so that differences between two day numbers
// count exactly (a point 24 hours old is 1440 minutes old, not 1439.99999).
qint64 tageszahlInMs(double tage);

// Whole minutes between two day numbers, absolute, fractions cut off.
qint64 minutenZwischen(double a, double b);

} // namespace Velmor
