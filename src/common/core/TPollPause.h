#pragma once

#include <QPointer>
#include <QTimer>

// Pauses the poll timer for the lifetime of this object and puts it back as it was: a
// timer that was off stays off. Pauses nest (restored in reverse order). Use it around
// writes, file loads and saves, and any other long step on the UI thread.
class TPollPause {
public:
    explicit TPollPause(QTimer* TimerPoll) : m_timer(TimerPoll) {
        if (m_timer) {
            m_warAktiv = m_timer->isActive();
            m_timer->stop();
        }
    }
    explicit TPollPause(QTimer& TimerPoll) : TPollPause(&TimerPoll) {}
    ~TPollPause() { wiederherstellen(); }
    TPollPause(const TPollPause&) = delete;
    TPollPause& operator=(const TPollPause&) = delete;

    bool warAktiv() const { return m_warAktiv; }

    // Restores the previous state now instead of at the end of the scope.
    void wiederherstellen() {
        if (m_timer && m_warAktiv && !m_erledigt)
            m_timer->start();
        m_erledigt = true;
    }
    // The caller decides the timer's state itself; the pause leaves it alone at the end.
    void verwerfen() { m_erledigt = true; }

private:
    QPointer<QTimer> m_timer;
    bool m_warAktiv = false;
    bool m_erledigt = false;
};
