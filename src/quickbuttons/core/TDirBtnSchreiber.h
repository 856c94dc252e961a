#pragma once

#include <QString>

// How the quick buttons write a setpoint: one value in the units the row shows, to the
// read-write row with this Kennung. `text` is what the operator must read when the write
// failed (empty when the writer has already told them).
struct TSchreibErgebnis {
    bool ok = false;
    QString text;
};

class TDirBtnSchreiber {
public:
    virtual ~TDirBtnSchreiber() = default;
    virtual TSchreibErgebnis NeuenWertUebernehmen(const QString& kennung, qint64 wert) = 0;
};
