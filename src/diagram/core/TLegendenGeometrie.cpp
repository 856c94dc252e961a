#include "diagram/core/TLegendenGeometrie.h"

#include "common/core/Rundung.h"

#include <algorithm>

namespace TLegendenGeometrie {

TMasse berechne(int n, int auswahlHoehe, int auswahlTop, int obenHoehe, double xF, int platz) {
    TMasse m;
    if (xF <= 0)
        xF = 1;
    m.breite = int(Velmor::rundeGerade((1 + (1 - xF) * 0.4 / xF) * xF * 540));
    m.hoehe = auswahlHoehe + 20;
    m.top = obenHoehe + auswahlTop - 20;
    if ((m.abstand + 29) * n + 30 > m.hoehe) {
        m.gepackt = true;
        m.abstand = 2;
        m.hoehe = 31 * n + 38;
        m.top =
            int(Velmor::rundeGerade(0.5 * auswahlHoehe + (obenHoehe + auswahlTop) - 0.5 * m.hoehe));
        if (platz > 0 && m.hoehe > platz) {
            // Rows closer together, down to 14 pixels apart, in the room there is.
            const int schritt = std::max(14, (platz - 38) / std::max(1, n));
            m.abstand = schritt - 29;
            m.zeilenHoehe = schritt + 2;
            m.hoehe = schritt * n + 38;
            m.top = obenHoehe;
        }
        if (platz > 0)
            m.top = std::clamp(m.top, obenHoehe, std::max(obenHoehe, obenHoehe + platz - m.hoehe));
    }
    return m;
}

int zeilenTop(const TMasse& m, int p, int n, int auswahlHoehe) {
    if (m.gepackt)
        return (m.abstand + 29) * p + 20;
    return int(Velmor::rundeGerade(double(auswahlHoehe) * p / std::max(1, n))) + 20;
}

int links(int auswahlLeft, int fensterBreite, int zeichnungsBreite, int xKoordinate) {
    int l = auswahlLeft - fensterBreite - 120;
    // A first point beyond the drawing's width (set before a zoom narrowed it) must not push
    // the window off the screen to the right.
    l -= std::max(0, zeichnungsBreite - xKoordinate);
    return std::max(l, 100);
}

} // namespace TLegendenGeometrie
