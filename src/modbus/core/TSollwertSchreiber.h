#pragma once

#include "modbus/core/TAbfragePlan.h"

#include <QString>
#include <atomic>
#include <memory>

class QTimer;
class TMeldungen;
class TModbusTCPClient;

// The one routine that writes a value to the device. Finds the holding register of a
// read-write row by its Kennung (in the load's index, no cursor), scales the value back the
// way the row shows it and writes one register with function code 16.
class TSollwertSchreiber {
public:
    TSollwertSchreiber(TModbusTCPClient& client, TMeldungen& meldungen, QTimer& TimerPoll,
                       std::atomic<int>& unitId);

    void setPlan(std::shared_ptr<const TAbfragePlan> plan) { m_plan = std::move(plan); }

    // `wert` is a whole number in the units the row shows. Returns true when the device
    // accepted the write. Leaves TimerPoll off after a success and on after a refusal or
    // failure; "Nicht verbunden" leaves it as it was.
    bool NeuenWertUebernehmen(const QString& kennung, qint64 wert);

private:
    TModbusTCPClient& m_client;
    TMeldungen& m_meldungen;
    QTimer& m_TimerPoll;
    std::atomic<int>& m_unitId;
    std::shared_ptr<const TAbfragePlan> m_plan;
};
