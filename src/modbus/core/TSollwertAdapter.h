#pragma once

#include "modbus/core/TStellgroessenSchreiber.h"

class QTimer;
class TSollwertSchreiber;

// Writes of orders and quick buttons through the station's one setpoint writer. Polling rests
// during the write and the poll timer ends in the state it had before, whatever the writer
// does with it (no timer: nothing to pause).
class TSollwertAdapter : public TStellgroessenSchreiber {
public:
    TSollwertAdapter(TSollwertSchreiber& schreiber, QTimer* TimerPoll)
        : m_schreiber(schreiber), m_TimerPoll(TimerPoll) {}
    TSchreibErgebnis schreibe(const QString& kennung, double wert) override;
    int teiler(const QString& kennung) const override;

private:
    TSollwertSchreiber& m_schreiber;
    QTimer* m_TimerPoll;
};
