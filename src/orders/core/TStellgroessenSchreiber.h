#pragma once

#include <QString>

// What the orders need from the device writer: one whole number in the units the row shows,
// written to the read-write row `kennung`. `text` says why a write failed when the writer
// has not told the operator itself.
struct TSchreibErgebnis {
    bool ok = false;
    QString text;
};

class TStellgroessenSchreiber {
public:
    virtual ~TStellgroessenSchreiber() = default;
    virtual TSchreibErgebnis schreibe(const QString& kennung, qint64 wert) = 0;
};
