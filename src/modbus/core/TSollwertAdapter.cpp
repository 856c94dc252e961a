#include "modbus/core/TSollwertAdapter.h"

#include "modbus/core/TSollwertSchreiber.h"

#include "common/core/TPollPause.h"

#include <QTimer>

TSchreibErgebnis TSollwertAdapter::schreibe(const QString& kennung, double wert) {
    // Polling rests during the write and returns to the state it had.
    TPollPause pause(m_TimerPoll);
    return m_schreiber.NeuenWertUebernehmen(kennung, wert);
}

int TSollwertAdapter::teiler(const QString& kennung) const {
    return m_schreiber.teiler(kennung);
}
