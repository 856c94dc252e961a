/*
 * Draws 1-pixel lines and filled rectangles straight into the bits of a premultiplied ARGB image
 * while tracking a dirty rectangle of everything touched. anfangen allocates or reuses the layer
 * and caches its bits pointer and row stride. linie, polylinie and rechteck write pixels and widen
 * the dirty rectangle through markiere. ausgeben copies just that rectangle onto a painter and
 * clears it. Drawing and output return early while no bits are cached, so anfangen comes first.
 */
#include "diagram/ui/TDuenneLinien.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Liang-Barsky: cuts the segment to the rectangle [0, w) × [0, h); false when nothing is left.
bool beschneide(double& x0, double& y0, double& x1, double& y1, int w, int h) {
    // p and q are the edge terms for left, right, top and bottom, with the far edges at w−1 and
    // h−1. Example: (−10,5)→(10,5) with w = 5 gives t0 = 10/20 = 0.5 and t1 = 14/20 = 0.7, so the
    // result is (0,5)→(4,5).
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, w - 1 - x0, y0, h - 1 - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge and outside it is rejected.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The new start is held in ax and ay because the end points are computed from the old x0 and
    // y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

} // namespace

void TDuenneLinien::anfangen(QSize groesse) {
    // The same size reuses the image; ausgeben has cleared the pixels it output.
    if (m_bild.size() != groesse) {
        m_bild = QImage(groesse, QImage::Format_ARGB32_Premultiplied);
        m_bild.fill(Qt::transparent);
    }
    m_bits = m_bild.bits();
    m_zeile = m_bild.bytesPerLine();
    // links > rechts marks an empty dirty rectangle.
    m_links = m_oben = 0;
    m_rechts = m_unten = -1;
}

void TDuenneLinien::markiere(int x0, int y0, int x1, int y1) {
    // The first mark takes the rectangle as it is instead of merging with the empty one.
    if (m_links > m_rechts) {
        m_links = x0;
        m_oben = y0;
        m_rechts = x1;
        m_unten = y1;
        return;
    }
    m_links = std::min(m_links, x0);
    m_oben = std::min(m_oben, y0);
    m_rechts = std::max(m_rechts, x1);
    m_unten = std::max(m_unten, y1);
}

void TDuenneLinien::linie(QPoint a, QPoint b, QRgb farbe) {
    const int w = m_bild.width(), h = m_bild.height();
    // Returns on an empty layer, or when anfangen has not run.
    if (w == 0 || h == 0 || !m_bits)
        return;
    int x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    const auto innen = [w, h](int x, int y) {
        // The unsigned casts reject negative coordinates in the same comparison.
        return unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h);
    };
    // Clipping runs only when an end lies outside the layer.
    if (!innen(x0, y0) || !innen(x1, y1)) {
        double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
        if (!beschneide(fx0, fy0, fx1, fy1, w, h))
            return;
        x0 = int(std::lround(fx0));
        y0 = int(std::lround(fy0));
        x1 = int(std::lround(fx1));
        y1 = int(std::lround(fy1));
    }
    const quint32 p = qPremultiply(farbe);
    // Integer Bresenham with dy kept negative; the error term decides each x and y step.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    markiere(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    int fehler = dx + dy;
    for (;;) {
        // Rounding the clipped ends may step one pixel out; such pixels are skipped.
        if (innen(x0, y0))
            reinterpret_cast<quint32*>(m_bits + y0 * m_zeile)[x0] = p;
        if (x0 == x1 && y0 == y1)
            break;
        const int f2 = 2 * fehler;
        if (f2 >= dy) {
            fehler += dy;
            x0 += sx;
        }
        if (f2 <= dx) {
            fehler += dx;
            y0 += sy;
        }
    }
}

void TDuenneLinien::polylinie(const QPolygon& punkte, QRgb farbe) {
    for (qsizetype i = 1; i < punkte.size(); ++i)
        linie(punkte[i - 1], punkte[i], farbe);
}

void TDuenneLinien::rechteck(const QRect& r, QRgb farbe) {
    // The rectangle is cut to the layer, and right and bottom are inclusive.
    const QRect teil = r & QRect(QPoint(0, 0), m_bild.size());
    if (teil.isEmpty() || !m_bits)
        return;
    const quint32 p = qPremultiply(farbe);
    for (int y = teil.top(); y <= teil.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(m_bits + y * m_zeile) + teil.left(), teil.width(),
                    p);
    markiere(teil.left(), teil.top(), teil.right(), teil.bottom());
}

void TDuenneLinien::ausgeben(QPainter& p) {
    if (m_links > m_rechts || !m_bits)
        return;
    // A rectangle built from two corner points includes both corners.
    const QRect schmutz(QPoint(m_links, m_oben), QPoint(m_rechts, m_unten));
    p.drawImage(schmutz.topLeft(), m_bild, schmutz);
    // Clear what was drawn, so the next output starts from a transparent layer.
    for (int y = m_oben; y <= m_unten; ++y)
        std::fill_n(reinterpret_cast<quint32*>(m_bits + y * m_zeile) + m_links, schmutz.width(),
                    0u);
    m_links = m_oben = 0;
    m_rechts = m_unten = -1;
}
