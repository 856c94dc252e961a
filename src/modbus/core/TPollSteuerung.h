#pragma once

#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/TPollDurchlauf.h"
#include "modbus/core/TRegisterBuendel.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <atomic>
#include <memory>

class TModbusTCPClient;

// Runs poll passes: the first one on the calling (UI) thread, later ones on a worker task.
// Never two passes at once: a tick while a pass runs is skipped. The worker hands its row
// results to this object's thread in batches (queued), so widgets are only touched there.
class TPollSteuerung : public QObject {
    Q_OBJECT
public:
    // Results are handed over at least every this many rows or milliseconds, so a slow
    // device still shows progress and a fast one costs few events.
    static constexpr int kBatchZeilen = 64;
    static constexpr int kBatchMs = 150;

    TPollSteuerung(TModbusTCPClient& client, std::atomic<bool>& FAppClosing,
                   QObject* parent = nullptr);
    ~TPollSteuerung() override;

    // After a load: the rows to poll. Waits for a running pass first.
    void setPlan(std::shared_ptr<const TAbfragePlan> plan);
    std::shared_ptr<const TAbfragePlan> plan() const { return m_plan; }

    // Slave field text; 1 when it is no integer. Takes effect from the next row read.
    void setSlaveText(const QString& text);
    std::atomic<int>& unitId() { return m_unitId; }
    // While the operator has connected, a pass re-opens a lost link itself (once per pass).
    void setWiederVerbinden(bool an) { m_wiederVerbinden.store(an); }

    // Grouped reading on or off; takes effect from the next pass (a running one keeps its way).
    void setBündelung(const TBündelEinstellung& einstellung);
    const TBündelEinstellung& bündelung() const { return m_bündelung; }

    // Wall time of the last pass that ended, in milliseconds.
    qint64 letzteDauerMs() const { return m_letzteDauerMs; }
    // The status line's text after a pass that took longer than the poll interval.
    static QString hinweisZuLang(qint64 dauerMs, int intervallMs, bool gebündelt);

    // First pass, synchronous. Emits `ergebnisse` once and `durchlaufBeendet`.
    TPollDurchlauf::Ende ersterDurchlauf();
    // Starts a background pass; false when one is still running (the tick is skipped).
    bool starteHintergrundDurchlauf();
    bool laeuft() const;
    // Waits until a running pass has ended (it stops before its next row once FAppClosing is set).
    void warteAufEnde();

    // The running task, kept so shutdown can wait for it.
    QFuture<void> FModbusTask;

signals:
    void ergebnisse(const QList<TZeilenErgebnis>& zeilen);
    void durchlaufBeendet(TPollDurchlauf::Ende ende, const QString& abbruchText,
                          bool imHintergrund);

private:
    void uebernehmeAngezeigt(const QHash<QString, QString>& angezeigt);
    // Bundles for the current plan and setting; refusals of the device are forgotten.
    void bildeBündel();

    TModbusTCPClient& m_client;
    std::atomic<bool>& m_FAppClosing;
    std::atomic<int> m_unitId{1};
    std::atomic<bool> m_wiederVerbinden{false};
    std::shared_ptr<const TAbfragePlan> m_plan;
    TBündelEinstellung m_bündelung;
    std::shared_ptr<const TBündelPlan> m_bündelPlan; // null: one request per row
    std::shared_ptr<TBündelZustand> m_bündelZustand;
    qint64 m_letzteDauerMs = 0;
    QHash<QString, QString> m_angezeigt; // texts the read rows show, by Kennung
    // Counts loads; results of a pass over an earlier plan are dropped, never shown in the
    // rows of a new one.
    std::atomic<int> m_generation{0};
};
