#pragma once

#include "diagram/core/TMessreihe.h"

#include <QString>

class TDiagrammManager;

// Finding what lies under the mouse in the drawing and the selection strip, without widgets.
namespace TKurvenSuche {

// Selection strip: field height 500 div n, never below 1 pixel (a loaded file may bring
// more series than the strip has pixels).
int feldHoehe(int anzahlReihen);
// Field under strip y, or -1 below the last field / above the first.
int feldBei(int y, int anzahlReihen);
// More than round(n / 2) (ties to even) series visible: the toggle offers to hide all.
bool mehrheitlichSichtbar(int sichtbar, int anzahlReihen);

// Texts of the information fields and tooltips.
QString uhrzeitText(double zeitpunkt);                        // "14:03 Uhr"
QString zahlAllgemein(double wert);                           // "35,5", "80"
QString durchschnittText(double mittel, const QString& einh); // "Ø = 1.234,5 °C"
QString dreistellig(double wert);                             // "080"

struct TPunktInfo {
    int reihe = -1;
    TMesspunkt punkt;
};

struct TErgebnis {
    QString text;           // tooltip; empty: none
    bool zuSchnell = false; // the mouse moved too fast: nothing changed
    int beruehrt = -1;      // new touched series
    int eingeschaltet = -1; // new switched-on series
    bool highlightGesetzt = false;
    int highlight = -1;
    bool felderLeeren = false; // clear the information fields
    TPunktInfo info;           // fill the information fields for this point
};

struct TSuchParameter {
    double zoom = 1.0;
    double jetzt = 0;
    double verschiebung = 0;
    int mausWeg = 0; // MausDX + MausDY
    int letzterBeruehrter = -1;
    int letzterEingeschalteter = -1;
    bool linksGedrueckt = false;
};

// What is under drawing pixel (X, Y): a point of a visible two-state strip (within 2 pixels
// in x), else a point of a visible curve (within 5 pixels in x and y, first series and first
// point win), else the switched-on curve is followed along the time axis.
TErgebnis GetTooltipBeiPosition(const TDiagrammManager& m, int X, int Y, const TSuchParameter& p);

} // namespace TKurvenSuche
