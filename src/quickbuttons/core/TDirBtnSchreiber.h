#pragma once

#include "modbus/core/TSollwertSchreiber.h"

#include <QString>

// How the quick buttons write a setpoint: one value in the units the row shows, to the
// read-write row with this Kennung. The result's `text` is what the operator must read when
// the write failed.

class TDirBtnSchreiber {
public:
    virtual ~TDirBtnSchreiber() = default;
    virtual TSchreibErgebnis NeuenWertUebernehmen(const QString& kennung, qint64 wert) = 0;
};
