#include "diagram/ui/TDiagrammMaler.h"

#include "common/core/Rundung.h"
#include "common/ui/Farbzahl.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace TDiagrammGeometrie;

namespace {
// b lies on the straight horizontal or vertical line from a to c: drawing a-c gives the
// same pixels as a-b-c.
bool mitteUeberfluessig(QPoint a, QPoint b, QPoint c) {
    if (a.y() == b.y() && b.y() == c.y())
        return (a.x() <= b.x() && b.x() <= c.x()) || (a.x() >= b.x() && b.x() >= c.x());
    if (a.x() == b.x() && b.x() == c.x())
        return (a.y() <= b.y() && b.y() <= c.y()) || (a.y() >= b.y() && b.y() >= c.y());
    return false;
}
} // namespace

int TDiagrammMaler::ZeichneFunktionsgrafen(QPainter& p, const TDiagrammManager& m,
                                           const TZeichenEinstellungen& e, int xKoordinate) {
    const double zoom = e.XZoom;
    const double verschiebung =
        (e.zeitenVerschieben || e.alteDatenGeladen) ? e.ZeitKorrekturAbstand : 0.0;
    const TXAbbildung abbildung(e.jetzt, zoom);
    const auto xVon = [&](double t) { return abbildung.x(t + verschiebung); };

    p.fillRect(QRect(0, 0, e.breite, p.device()->height()), Qt::white);
    const int xJetzt = BerechneXKoordinate(e.jetzt, e.jetzt, zoom);
    const int achsenX = e.alteDatenGeladen ? e.breite - 5 : xJetzt;
    const int xEnde = e.alteDatenGeladen ? e.breite : xJetzt;

    // Value axis with arrow head, ticks and the top mark.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(achsenX, kYUnten, achsenX, 5);
    p.drawLine(achsenX, 5, achsenX - 4, 13);
    p.drawLine(achsenX, 5, achsenX + 4, 13);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= 10; ++i) {
        const int y = 500 - int(Velmor::rundeGerade(i * 47.5));
        p.drawLine(achsenX - 6, y, achsenX, y);
    }
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(achsenX - 8, 25, achsenX, 25);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(0, kAchseY, xEnde, kAchseY);

    // Hour grid, following the newest sample.
    QFont f = p.font();
    f.setPointSize(10);
    p.setFont(f);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    const double neueste = m.letztenZeitpunkt();
    for (int i = 0; i <= 24; ++i) {
        const int x = xVon(neueste - i / 24.0);
        p.drawLine(x, 0, x, kAchseY);
    }
    p.setBackgroundMode(Qt::TransparentMode);
    // The hour labels go over the curves, and whole into the drawing: "-24h" may lie at its
    // left edge.
    const auto stundenBeschriften = [&]() {
        p.setFont(f);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBackgroundMode(Qt::OpaqueMode);
        const QFontMetrics fm = p.fontMetrics();
        for (int i = 1; i <= 24; ++i) {
            const QString text = stundenText(i);
            const int x = std::clamp(xVon(neueste - i / 24.0) + 2, 0,
                                     std::max(0, e.breite - fm.horizontalAdvance(text) - 1));
            p.drawText(QPoint(x, 480 + fm.ascent()), text);
        }
        p.setBackgroundMode(Qt::TransparentMode);
    };

    if (!m.IstAufzeichnungAktiv()) {
        stundenBeschriften();
        return xKoordinate;
    }

    // Curves, in series order. 1-pixel curves and the stubs go through the thin-line layer
    // (laid over the drawing before each wider curve, so the order stays); wider curves and
    // any painter with a transform or a scaled device through QPainter.
    const bool schicht = p.transform().isIdentity() && p.device()->devicePixelRatio() == 1;
    if (schicht)
        m_duenn.anfangen(QSize(p.device()->width(), p.device()->height()));
    const int stubX = e.alteDatenGeladen ? e.breite - 5 : xJetzt;
    for (int i = 0; i < m.anzahl(); ++i) {
        const TMessreihe* r = m.reihe(i);
        if (r->IstDualWert() || r->Punkte().empty() || !m.istSichtbar(i))
            continue;
        const QColor farbe = Velmor::farbeAusZahl(r->Farbe());
        const int yLetzter = BerechneYKoordinate(r->Punkte().back().Wert, r->Min(), r->Max());
        // The stub: a 6-pixel pen from stubX to stubX + 4 with square caps.
        if (schicht) {
            m_duenn.rechteck(QRect(stubX - 3, yLetzter - 3, 10, 6), farbe.rgba());
        } else {
            p.setPen(QPen(farbe, 6));
            p.drawLine(stubX, yLetzter, stubX + 4, yLetzter);
        }
        const bool fett = i == e.letzterEingeschalteterGraph || i == e.letzterBeruehrterGraph;
        const int breite = fett ? e.linienFett : e.linienNormal;
        const bool duenn = schicht && breite <= 1;
        if (schicht && !duenn)
            m_duenn.ausgeben(p);
        // Cosmetic: with no transform the same pixels, but the raster engine's fast path.
        QPen stift(farbe, breite);
        stift.setCosmetic(true);
        p.setPen(stift);

        // Consecutive points on one pixel add nothing; a stretch restarts after a point
        // left of the drawing.
        m_linie.resize(0);
        bool erster = true;
        QPoint vorher;
        const auto ausgeben = [&]() {
            if (m_linie.size() >= 2) {
                if (duenn)
                    m_duenn.polylinie(m_linie, farbe.rgba());
                else
                    p.drawPolyline(m_linie);
            }
            m_linie.resize(0);
        };
        const std::deque<double>& abschnitte = r->Abschnitte();
        std::size_t a = 0;
        for (const TMesspunkt& pt : r->Punkte()) {
            if (!std::isfinite(pt.Wert) || !std::isfinite(pt.Zeitpunkt))
                continue;
            // A gap (the program was off): the line stops and starts again after it.
            while (a < abschnitte.size() && abschnitte[a] < pt.Zeitpunkt)
                ++a;
            if (a < abschnitte.size() && abschnitte[a] == pt.Zeitpunkt) {
                ausgeben();
                ++a;
            }
            const QPoint q(xVon(pt.Zeitpunkt), BerechneYKoordinate(pt.Wert, r->Min(), r->Max()));
            if (erster) {
                xKoordinate = q.x();
                erster = false;
            } else if (vorher.x() < 0) {
                ausgeben();
            }
            const qsizetype n = m_linie.size();
            if (n >= 2 && mitteUeberfluessig(m_linie[n - 2], m_linie[n - 1], q))
                m_linie[n - 1] = q; // a straight run is one line
            else if (n == 0 || m_linie[n - 1] != q)
                m_linie.append(q);
            vorher = q;
        }
        ausgeben();
    }
    if (schicht)
        m_duenn.ausgeben(p);

    // Two-state strips, stacked for the series drawn only.
    int k = 0;
    for (int i = 0; i < m.anzahl(); ++i) {
        const TMessreihe* r = m.reihe(i);
        if (!r->IstDualWert() || !(m.istSichtbar(i) || i == m.FHighlightIndex))
            continue;
        const int oben = kAchseY + kStreifenHoehe * k;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // Outline from (0, top) to (x-end, top + 20), right and bottom edges exclusive.
        p.drawRect(0, oben, xEnde - 1, kStreifenHoehe - 1);
        const QColor farbe = Velmor::farbeAusZahl(r->Farbe());
        for (const TMesspunkt& pt : r->Punkte())
            if (pt.Wert > 0.5)
                p.fillRect(xVon(pt.Zeitpunkt), oben, 2, kStreifenHoehe, farbe);
        ++k;
    }
    stundenBeschriften();
    return xKoordinate;
}
