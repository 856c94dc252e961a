#pragma once

#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/TBuendelEinstellung.h"

#include <QList>
#include <QSet>
#include <mutex>

// One request that serves several rows of one table: registers start .. start + anzahl - 1.
struct TRegisterBündel {
    quint16 start = 0;
    quint16 anzahl = 0;
};

// Which value rows of the plan are read together. A row joins a bundle only when the bundle's
// answer holds exactly the registers its own request would ask for; rows that read an odd
// number of registers (not 1, 2 or 4), run past the last address or stand alone keep their
// own request. A bundle never asks for more than 125 registers, the most one read may ask.
struct TBündelPlan {
    static constexpr int kMaxRegister = 125;

    QList<TRegisterBündel> bündel;
    // Per row of plan.lese / plan.schreib: index into `bündel`, or -1 (own request).
    QList<int> lese;
    QList<int> schreib;

    static TBündelPlan bilde(const TAbfragePlan& plan, int maxLücke);
};

// The bundles a device refused with a Modbus exception: their rows are read one by one until
// the link is opened anew. Outlives a pass; passes of one controller never run at once, the
// lock only keeps the hand-over between worker and UI thread clean.
class TBündelZustand {
public:
    bool geteilt(int bündel, quint64 verbindungsNr);
    void teile(int bündel, quint64 verbindungsNr);

private:
    void vergissAlteVerbindung(quint64 verbindungsNr);

    std::mutex m_sperre;
    quint64 m_verbindungsNr = 0;
    QSet<int> m_geteilt;
};
