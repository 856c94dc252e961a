#pragma once

#include "modbus/core/TSollwertSchreiber.h"

#include <QString>

// What orders and quick buttons need from the device writer: one whole number in the units
// the row shows, written to the read-write row `kennung`. The result's `text` says why a
// write failed; the caller shows it.

class TStellgroessenSchreiber {
public:
    virtual ~TStellgroessenSchreiber() = default;
    virtual TSchreibErgebnis schreibe(const QString& kennung, qint64 wert) = 0;
};
