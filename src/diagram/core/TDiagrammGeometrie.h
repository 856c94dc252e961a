#pragma once

#include <QString>
#include <QtGlobal>

// Pixel rules of the diagram drawing (paint-box pixels, origin top left, y downwards).
namespace TDiagrammGeometrie {

constexpr int kPixelPro24h = 2874;
constexpr int kBreiteBeiZoom1 = 2880;
constexpr int kYOben = 20;   // FMax
constexpr int kYUnten = 499; // FMin
constexpr int kAchseY = 500; // time axis
constexpr int kStreifenHoehe = 20;
constexpr int kGrundHoehe = 530;
// Wheel zoom: "Eng" is the lower limit, this the upper one; keys keep the same limits.
constexpr double kMaxZoom = 4.0;
constexpr double kZoomSchritt = 1.1;

// x of a time (day numbers). "Now" lies at round(2879 * zoom - 3); points within one minute
// share one x; a point ahead of `jetzt` is placed as far left as it is ahead. Clamped to a
// range every painter handles.
int BerechneXKoordinate(double zeitpunkt, double jetzt, double zoom);

// BerechneXKoordinate for many points of one drawing: "now" and the zoom are taken once.
class TXAbbildung {
public:
    TXAbbildung(double jetzt, double zoom);
    int x(double zeitpunkt) const;

private:
    qint64 m_jetztMs;
    double m_breite;
    double m_zoom;
};
// y of a value: Max at 20, Min at 499; below Min stays on 499, above Max is not limited
// (but clamped to a safe range). Max <= Min: 499.
int BerechneYKoordinate(double wert, double min, double max);
int BerechneGesamtHoehe(int anzahlDualReihen);

// The screen factor c = 1 - (1 - xF) * 0.04 / xF, and the three zoom values.
double bildschirmFaktor(double xF);
double zoomWeit(double xF);
double zoomMittel(double xF);
double zoomEng(double xF);
// One wheel or key step within the limits ("Eng" .. 4.0).
double zoomSchritt(double zoom, bool vergroessern, double xF);
// Width of the drawing for a zoom: the greater of round(2880 * zoom) and the visible width.
int breiteFuerZoom(double zoom, int sichtbareBreite);

// "-1h" .. "-24h".
QString stundenText(int stunden);

} // namespace TDiagrammGeometrie
