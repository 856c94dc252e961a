/*
 * Passes each quick-button write on to the program's TSollwertSchreiber, with the integer value
 * turned into a double.
 */
#include "quickbuttons/core/TSollwertSchreiberAdapter.h"

#include "modbus/core/TSollwertSchreiber.h"

TSchreibErgebnis TSollwertSchreiberAdapter::NeuenWertUebernehmen(const QString& kennung,
                                                                 qint64 wert) {
    return m_schreiber.NeuenWertUebernehmen(kennung, double(wert));
}
