#pragma once

#include <QLocale>

namespace Velmor {
// German (Germany) for every number, date and time the program formats or parses,
// whatever the system locale says.
inline QLocale deutscheRegion() {
    return QLocale(QLocale::German, QLocale::Germany);
}
inline void setzeDeutscheRegion() {
    QLocale loc = deutscheRegion();
    loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(loc);
}
} // namespace Velmor
