#pragma once

#include "common/core/TWarteAnzeige.h"

#include <QApplication>
#include <QString>

// A long step on the UI thread: hourglass cursor and, when given, the wait window, both
// taken away again on every path out of the step (or earlier with beenden()).
class TLangerSchritt {
public:
    explicit TLangerSchritt(TWarteAnzeige* warteAnzeige = nullptr, const QString& text = {})
        : m_warteAnzeige(warteAnzeige) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_warteAnzeige)
            m_warteAnzeige->zeigeWarteMeldung(text);
    }
    ~TLangerSchritt() { beenden(); }
    TLangerSchritt(const TLangerSchritt&) = delete;
    TLangerSchritt& operator=(const TLangerSchritt&) = delete;

    void beenden() {
        if (!m_aktiv)
            return;
        m_aktiv = false;
        if (m_warteAnzeige)
            m_warteAnzeige->schliesseWarteMeldung();
        QApplication::restoreOverrideCursor();
    }

private:
    TWarteAnzeige* m_warteAnzeige;
    bool m_aktiv = true;
};
