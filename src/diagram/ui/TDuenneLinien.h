#pragma once

#include <QImage>
#include <QPolygon>
#include <QRect>

class QPainter;

// The diagram's 1-pixel curves: set pixel by pixel into a transparent layer that is laid over
// the drawing in one go. QPainter's aliased line path costs several times as much for the
// 28 × 2880 short segments of a full day. Lines are clipped to the layer first, so a point
// far outside (coordinates are clamped to ±1 000 000) costs nothing.
class TDuenneLinien {
public:
    // A new drawing of this size; the layer is clear.
    void anfangen(QSize groesse);
    // One line from a to b, both end pixels included (Bresenham).
    void linie(QPoint a, QPoint b, QRgb farbe);
    void polylinie(const QPolygon& punkte, QRgb farbe);
    void rechteck(const QRect& r, QRgb farbe);
    // Lays what was drawn since the last call over `p` and clears the layer.
    void ausgeben(QPainter& p);

    const QImage& bild() const { return m_bild; }

private:
    void markiere(int x0, int y0, int x1, int y1);

    QImage m_bild;
    uchar* m_bits = nullptr; // taken once per drawing: bits() would check for sharing each time
    qsizetype m_zeile = 0;
    // The part of the layer drawn on since the last output (empty while links > rechts).
    int m_links = 0, m_oben = 0, m_rechts = -1, m_unten = -1;
};
