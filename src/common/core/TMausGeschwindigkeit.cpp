/*
 * Stores the absolute cursor movement per axis since the previous sample and keeps the new
 * position as the next reference.
 */
#include "common/core/TMausGeschwindigkeit.h"

#include <cstdlib>

void TMausGeschwindigkeit::abtasten(QPoint cursor, const std::atomic<bool>& FAppClosing) {
    if (FAppClosing.load())
        return;
    MausDX = std::abs(cursor.x() - letztePosX);
    MausDY = std::abs(cursor.y() - letztePosY);
    letztePosX = cursor.x();
    letztePosY = cursor.y();
}
