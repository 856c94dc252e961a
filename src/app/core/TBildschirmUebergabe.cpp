#include "app/core/TBildschirmUebergabe.h"

#include <QThread>

TBildschirmUebergabe::TBildschirmUebergabe(QObject* parent) : QObject(parent) {
    connect(this, &TBildschirmUebergabe::aktualisierungWartet, this,
            &TBildschirmUebergabe::verarbeiten, Qt::QueuedConnection);
}

bool TBildschirmUebergabe::ausfuehren(const std::function<void()>& aktualisierung) {
    if (QThread::currentThread() == thread()) {
        // Called on the UI thread itself (the first pass runs there): run it directly.
        if (geschlossen())
            return false;
        aktualisierung();
        return true;
    }
    std::unique_lock lock(FLock);
    // One worker at a time; a second one waits until the first is through.
    FBedingung.wait(lock, [this] { return FGeschlossen || !FAuftrag; });
    if (FGeschlossen)
        return false;
    FAuftrag = aktualisierung;
    FErledigt = false;
    lock.unlock();
    emit aktualisierungWartet();
    lock.lock();
    FBedingung.wait(lock, [this] { return FGeschlossen || FErledigt; });
    const bool gelaufen = FErledigt;
    FAuftrag = nullptr;
    FErledigt = false;
    FBedingung.notify_all();
    return gelaufen;
}

void TBildschirmUebergabe::verarbeiten() {
    std::function<void()> auftrag;
    {
        std::lock_guard lock(FLock);
        if (FGeschlossen || !FAuftrag || FErledigt)
            return;
        auftrag = FAuftrag;
    }
    // Runs without the lock: the update may take a while and may not call back into us.
    auftrag();
    std::lock_guard lock(FLock);
    FErledigt = true;
    FBedingung.notify_all();
}

void TBildschirmUebergabe::schliessen() {
    std::lock_guard lock(FLock);
    FGeschlossen = true;
    FBedingung.notify_all();
}

bool TBildschirmUebergabe::geschlossen() const {
    std::lock_guard lock(FLock);
    return FGeschlossen;
}
