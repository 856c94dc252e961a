#pragma once

#include "modbus/core/TSollwertSchreiber.h"

#include <QString>

// What orders and quick buttons need from the device writer: one value in the units the row
// shows, written to the read-write row `kennung`, and the row's resolution so that callers
// check a typed value before it is rounded. The result's `text` says why a write failed; the
// caller shows it.

class TStellgroessenSchreiber {
public:
    virtual ~TStellgroessenSchreiber() = default;
    virtual TSchreibErgebnis schreibe(const QString& kennung, double wert) = 0;
    // 1, 10 or 1000: the row shows its register divided by this (SchreibSkalTeiler).
    virtual int teiler(const QString& kennung) const = 0;
};
