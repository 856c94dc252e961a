#pragma once

#include <QPoint>
#include <atomic>

// How far the mouse moved between two samples (every 20 ms). The diagram reacts to the
// pointer only while it moves slowly.
class TMausGeschwindigkeit {
public:
    // Takes one sample at the cursor position; does nothing while the program closes.
    void abtasten(QPoint cursor, const std::atomic<bool>& FAppClosing);

    int MausDX = 0;
    int MausDY = 0;
    int letztePosX = 0;
    int letztePosY = 0;
};
