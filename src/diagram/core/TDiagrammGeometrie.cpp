/*
 * Turns day-number times and values into paint-box pixels, and derives the zoom values, their
 * limits and the drawing width from the screen factor xF. Every pixel result that comes from a
 * double passes through sicher, so infinities, NaN and huge values end up as ints no larger in
 * size than one million. TXAbbildung converts "now" to milliseconds once, so a whole curve can be
 * mapped with one instance.
 */
#include "diagram/core/TDiagrammGeometrie.h"

#include "common/core/Rundung.h"
#include "diagram/core/Tageszahl.h"

#include <algorithm>
#include <cmath>

namespace TDiagrammGeometrie {
namespace {
// Far outside any drawing, far inside what a painter's integer arithmetic takes.
constexpr double kPixelGrenze = 1'000'000.0;

// Non-finite input goes to a bound: +infinity gives 1000000, while -infinity and NaN (for which v
// > 0 is false) give -1000000.
int sicher(double v) {
    if (!std::isfinite(v))
        return v > 0 ? int(kPixelGrenze) : -int(kPixelGrenze);
    return int(Velmor::rundeGerade(std::clamp(v, -kPixelGrenze, kPixelGrenze)));
}
} // namespace

int BerechneXKoordinate(double zeitpunkt, double jetzt, double zoom) {
    return TXAbbildung(jetzt, zoom).x(zeitpunkt);
}

TXAbbildung::TXAbbildung(double jetzt, double zoom)
    : m_jetztMs(Velmor::tageszahlInMs(jetzt)), m_breite(kPixelPro24h * zoom), m_zoom(zoom) {}

int TXAbbildung::x(double zeitpunkt) const {
    // Whole minutes between the point and now, as Velmor::minutenZwischen counts them.
    const double m = double(std::llabs(Velmor::tageszahlInMs(zeitpunkt) - m_jetztMs) / 60'000);
    return sicher(m_breite - (m / 1440.0) * m_breite - 3 + 5 * m_zoom);
}

int BerechneYKoordinate(double wert, double min, double max) {
    double r = 0;
    // With Max <= Min, r stays 0 and y is 499. Min 0, Max 100, value 25: r = 0.25, 0.25 * 479 =
    // 119.75 rounds to 120, so y = 379.
    if (max > min)
        r = (wert - min) / (max - min);
    if (!std::isfinite(r))
        r = r > 0 ? kPixelGrenze : (r < 0 ? -kPixelGrenze : 0);
    r = std::clamp(r, -kPixelGrenze, kPixelGrenze);
    const int y = kYUnten - sicher(r * (kYUnten - kYOben));
    return std::min(y, kYUnten);
}

int BerechneGesamtHoehe(int anzahlDualReihen) {
    return kGrundHoehe + kStreifenHoehe * std::max(0, anzahlDualReihen);
}

double bildschirmFaktor(double xF) {
    // For xF 0.8: 1 - 0.2 * 0.04 / 0.8 = 0.99, so zoomMittel is 0.792. An xF of 0 or less gives 1.
    return xF > 0 ? 1 - (1 - xF) * 0.04 / xF : 1;
}
double zoomWeit(double xF) {
    return bildschirmFaktor(xF) * xF * 2;
}
double zoomMittel(double xF) {
    return bildschirmFaktor(xF) * xF * 1;
}
double zoomEng(double xF) {
    return bildschirmFaktor(xF) * xF * 0.612;
}

double zoomSchritt(double zoom, bool vergroessern, double xF) {
    double z = vergroessern ? zoom * kZoomSchritt : zoom / kZoomSchritt;
    // The upper limit is applied last, so it wins if zoomEng ever exceeds 4.0.
    z = std::max(z, zoomEng(xF));
    z = std::min(z, kMaxZoom);
    return z;
}

int breiteFuerZoom(double zoom, int sichtbareBreite) {
    return std::max(sichtbareBreite, sicher(kBreiteBeiZoom1 * zoom));
}

QString stundenText(int stunden) {
    return QStringLiteral("-%1h").arg(stunden);
}

} // namespace TDiagrammGeometrie
