#pragma once

#include <QColor>
#include <array>

// The program's colours, set once at start-up.
struct TFarbPalette {
    QColor clHellGrün; // a completed step
    QColor clGrauRot;  // a step not yet done
    QColor clHellRot;
    QColor clGrauGrün;
    QColor clGelbBeschreibbar; // writable fields
    QColor clWertGeändert;     // a setpoint that was sent
    // Module and order panels; entries 1 to 5 (entry 0 unused).
    std::array<QColor, 6> panFarbe{};
    int panFarbNr = 0; // last panel colour used
};
