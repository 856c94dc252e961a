#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

// Hands a screen update from the poll worker to the UI thread and lets the worker wait
// until it has run. Once closed (at shutdown) it refuses every update and wakes a waiting
// worker, so the UI thread can wait for the worker without both waiting for each other.
// Lives in the UI thread.
class TBildschirmUebergabe : public QObject {
    Q_OBJECT
public:
    explicit TBildschirmUebergabe(QObject* parent = nullptr);

    // Worker side. Runs `aktualisierung` on the UI thread and returns true, or returns
    // false without running it when the handover is (or becomes) closed.
    bool ausfuehren(const std::function<void()>& aktualisierung);

    // UI side: from now on nothing is run any more.
    void schliessen();
    bool geschlossen() const;

signals:
    // Emitted in the worker thread once an update waits for the UI thread.
    void aktualisierungWartet();

private:
    void verarbeiten();

    mutable std::mutex FLock;
    std::condition_variable FBedingung;
    std::function<void()> FAuftrag;
    bool FErledigt = false;
    bool FGeschlossen = false;
};
