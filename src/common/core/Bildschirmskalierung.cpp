/*
 * Turns the screen size into scale factors relative to the design size; scaled sizes and fonts are
 * rounded ties to even.
 */
#include "common/core/Bildschirmskalierung.h"

#include "common/core/Rundung.h"

namespace Velmor {

TSkalierung berechneSkalierung(int bildschirmBreite, int bildschirmHoehe) {
    TSkalierung s;
    s.xF = bildschirmBreite > 0 ? static_cast<double>(bildschirmBreite) / kDesignBreite : 1.0;
    s.yF = bildschirmHoehe > 0 ? static_cast<double>(bildschirmHoehe) / kDesignHoehe : 1.0;
    // With yF 1 the overlap is 60; a screen 981 high gives yF 0.9 and 0.1 / 0.0277 * 10 + 60 =
    // 96.1, rounded 96.
    s.auftragsFrameÜberlappung = static_cast<int>(rundeGerade((1.0 - s.yF) / 0.0277 * 10 + 60));
    return s;
}

int skaliere(int wert, double faktor) {
    return static_cast<int>(rundeGerade(wert * faktor));
}

int skaliereSchrift(int groesse, double xF, double yF) {
    return static_cast<int>(rundeGerade(groesse * (xF + yF) / 2));
}

} // namespace Velmor
