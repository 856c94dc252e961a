#pragma once

// Screen adaptation: the windows are laid out for a 1920 x 1090 screen and scaled once to
// the real one.
namespace Velmor {

inline constexpr int kDesignBreite = 1920;
inline constexpr int kDesignHoehe = 1090;

struct TSkalierung {
    double xF = 1.0;
    double yF = 1.0;
    int auftragsFrameÜberlappung = 60; // vertical overlap of order frames in pixels
};

// A screen without a usable size (no screen attached) counts as the design size, so that
// nothing is scaled to zero.
TSkalierung berechneSkalierung(int bildschirmBreite, int bildschirmHoehe);

// round(wert * faktor), ties to even.
int skaliere(int wert, double faktor);

// round(groesse * (xF + yF) / 2), ties to even.
int skaliereSchrift(int groesse, double xF, double yF);

} // namespace Velmor
