#pragma once

#include "diagram/ui/TDuenneLinien.h"

#include <QPolygon>

class QPainter;
class TDiagrammManager;

// What the drawing depends on besides the series.
struct TZeichenEinstellungen {
    double XZoom = 1.0;
    int breite = 2880; // paint-box width
    bool alteDatenGeladen = false;
    double ZeitKorrekturAbstand = 0; // added to every point's time when shifted
    bool zeitenVerschieben = false;
    int linienNormal = 1;
    int linienFett = 3;
    int letzterBeruehrterGraph = -1;
    int letzterEingeschalteterGraph = -1;
    double jetzt = 0; // day number of "now"
};

// Paints the diagram (axes, hour grid, curves, two-state strips) on any paint device. The
// series are read in place; one polyline per curve stretch.
class TDiagrammMaler {
public:
    // Returns the x of the first point of the last curve drawn, or `xKoordinate` unchanged.
    int ZeichneFunktionsgrafen(QPainter& p, const TDiagrammManager& m,
                               const TZeichenEinstellungen& e, int xKoordinate);

private:
    QPolygon m_linie; // reused between paints
    TDuenneLinien m_duenn;
};
