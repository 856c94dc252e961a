#pragma once

#include <QColor>

// Colours as files and series keep them: 0x00BBGGRR.
namespace Velmor {
inline int farbeAlsZahl(const QColor& c) {
    return (c.blue() << 16) | (c.green() << 8) | c.red();
}
inline QColor farbeAusZahl(int farbe) {
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}
} // namespace Velmor
