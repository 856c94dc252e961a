#pragma once

#include "orders/core/TStellgroessenSchreiber.h"

class QTimer;
class TSollwertSchreiber;

// The orders' writes through the station's one setpoint writer. The poll timer ends in the
// state it had before the write, whatever the writer does with it.
class TSollwertAdapter : public TStellgroessenSchreiber {
public:
    TSollwertAdapter(TSollwertSchreiber& schreiber, QTimer* TimerPoll)
        : m_schreiber(schreiber), m_TimerPoll(TimerPoll) {}
    TSchreibErgebnis schreibe(const QString& kennung, qint64 wert) override;

private:
    TSollwertSchreiber& m_schreiber;
    QTimer* m_TimerPoll;
};
