#pragma once

#include "orders/core/TAuftragData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the orders know of one measurement row: its name as listed and the text it shows.
struct TAuftragsZeile {
    QString bez;
    QString wert;    // read rows: the value; read-write rows: the actual value (istWert)
    QString kennung; // read-write rows: the identifier the writer needs
    QString einh;
    QString hinweis; // the row's explanation, for the hints of the order fields
};

// The checks of one evaluation tick. Pure functions: the tests drive them with any clock.
namespace TAuftragsPruefung {

// A number as the rows and the operator write it (decimal comma). Empty or unreadable text
// is no number; so are "50.5" (a point is a group separator in German) and NaN.
std::optional<double> zahl(const QString& text);

// The comparison of one quantity. An empty or unreadable value or threshold never holds:
// before the first poll a value reads empty, and that must not switch the device.
bool BedingungStimmt(const QString& a, const QString& vg, const QString& b);

// Date and time condition. `vorher` is the previous tick (or just before the activation):
// the time condition holds when the target second lies in (vorher, jetzt] of today, so a
// late tick still fires. `gezählt` is set when a condition is configured.
bool ZeitpunktOK(const TAuftragData& d, const QDateTime& vorher, const QDateTime& jetzt,
                 bool& gezählt);

// A quantity condition over the read rows. Every row carrying the name must satisfy the
// comparison; a name that no row carries any more makes it false.
bool MessgrösseOK(const QString& bez, const QString& vg, const QString& wert,
                  const QList<TAuftragsZeile>& zeilen, bool& gezählt);

// Interval of the repetition timer for a repetition text, or 0 for none.
int wiederholungsIntervallMs(const QString& text);

// A setpoint that is sent: a whole number. Anything else is skipped.
std::optional<qint64> ganzzahl(const QString& text);

} // namespace TAuftragsPruefung
