#include "quickbuttons/core/TSollwertSchreiberAdapter.h"

#include "modbus/core/TSollwertSchreiber.h"

TSchreibErgebnis TSollwertSchreiberAdapter::NeuenWertUebernehmen(const QString& kennung,
                                                                 qint64 wert) {
    // The writer shows its own messages for now, so there is no text to pass on.
    return {m_schreiber.NeuenWertUebernehmen(kennung, wert), QString()};
}
