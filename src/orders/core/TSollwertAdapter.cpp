/*
 * Writes one order setpoint through the setpoint writer with the poll timer paused. Afterwards the
 * timer runs again only if it ran before, and the result text stays empty.
 */
#include "orders/core/TSollwertAdapter.h"

#include "modbus/core/TSollwertSchreiber.h"

#include <QTimer>

TSchreibErgebnis TSollwertAdapter::schreibe(const QString& kennung, qint64 wert) {
    const bool warAktiv = m_TimerPoll && m_TimerPoll->isActive();
    if (m_TimerPoll)
        m_TimerPoll->stop();
    // The writer reports its failures to the operator itself.
    TSchreibErgebnis e;
    e.ok = m_schreiber.NeuenWertUebernehmen(kennung, wert);
    if (m_TimerPoll) {
        if (warAktiv)
            m_TimerPoll->start();
        else
            m_TimerPoll->stop();
    }
    return e;
}
