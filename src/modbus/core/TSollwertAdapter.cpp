#include "modbus/core/TSollwertAdapter.h"

#include "modbus/core/TSollwertSchreiber.h"

#include "common/core/TPollPause.h"

#include <QTimer>

TSchreibErgebnis TSollwertAdapter::schreibe(const QString& kennung, qint64 wert) {
    // Polling rests during the write and returns to the state it had.
    TPollPause pause(m_TimerPoll);
    return m_schreiber.NeuenWertUebernehmen(kennung, double(wert));
}
