#pragma once

#include <QObject>

class QSocketNotifier;

namespace Velmor {

// SIGTERM (logout, system shutdown, kill) and SIGHUP (the terminal went away) end the program
// the orderly way, as "Programm beenden" does: the signal handler only writes a byte into a
// pipe, and the event loop turns it into the signal `beendenAngefordert`. One instance at a
// time; it restores the previous handlers when it goes.
class TBeendenSignale : public QObject {
    Q_OBJECT
public:
    explicit TBeendenSignale(QObject* parent = nullptr);
    ~TBeendenSignale() override;

signals:
    void beendenAngefordert(int signal);

private:
    void lesen();

    QSocketNotifier* m_melder = nullptr;
};

} // namespace Velmor
