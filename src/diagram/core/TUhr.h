#pragma once

#include <QDateTime>

// The clock the series store and the diagram timers read. The program uses the system
// clock; tests put in a clock of their own so that a day passes in milliseconds.
class TUhr {
public:
    virtual ~TUhr() = default;
    virtual QDateTime jetzt() const { return QDateTime::currentDateTime(); }
};
