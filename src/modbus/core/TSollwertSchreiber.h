#pragma once

#include "modbus/core/TAbfragePlan.h"

#include <QString>
#include <atomic>
#include <memory>

class TModbusTCPClient;

// What a write came to. `text` is the operator's message for a write that did not happen
// ("Nicht verbunden", "Ungültige Adresse", "Write Fehler: " + reason, or for a write whose
// answer did not come "Write nicht bestätigt: " + reason + what that means); empty after
// success.
struct TSchreibErgebnis {
    bool ok = false;
    QString text;
    // The request went out but its answer did not come (time-out): the device may have taken
    // the value anyway. Nothing may assume that it still holds the old one.
    bool unbestätigt = false;
};

// The one routine that writes a value to the device. Finds the holding register of a
// read-write row by its Kennung (in the load's index, no cursor), scales the value back the
// way the row shows it and writes one register with function code 16. It opens no dialog and
// leaves the poll timer to its caller (TPollPause around the call): the caller shows the
// outcome.
class TSollwertSchreiber {
public:
    TSollwertSchreiber(TModbusTCPClient& client, std::atomic<int>& unitId);

    void setPlan(std::shared_ptr<const TAbfragePlan> plan) { m_plan = std::move(plan); }

    // `wert` is a number in the units the row shows (a row with Skal "0,1" takes 17.5). It
    // is scaled back and rounded to the nearest register value, ties to even.
    TSchreibErgebnis NeuenWertUebernehmen(const QString& kennung, double wert);
    // The resolution of row `kennung` (SchreibSkalTeiler of its Skal); 1 for an unknown row.
    int teiler(const QString& kennung) const;

private:
    TModbusTCPClient& m_client;
    std::atomic<int>& m_unitId;
    std::shared_ptr<const TAbfragePlan> m_plan;
};
