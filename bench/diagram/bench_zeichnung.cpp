// A full repaint of 28 series x 2880 points at zoom 1 ("Mittel") and 2 ("Weit"), beside
// three ways of drawing the same points into an image of the same size: one drawPolyline
// per series (the floor), QCustomPlot and Qt Charts. The chart libraries serve this
// comparison only.

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammMaler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#ifdef VELMOR_MIT_QCUSTOMPLOT
#include <qcustomplot.h>
#endif
#ifdef VELMOR_MIT_QTCHARTS
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#endif

namespace {
constexpr int kReihen = 28;
constexpr int kPunkte = 2880;
constexpr int kHoehe = 530;
// Seven colours. Series r draws in colour r % 7 in every method below.
const QColor kFarben[] = {Qt::black,   Qt::red,      Qt::blue,      Qt::darkGreen,
                          Qt::magenta, Qt::darkCyan, Qt::darkYellow};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One untimed warm-up call, then the median of laeufe timed runs in milliseconds.
double miss(int laeufe, const std::function<void()>& f) {
    std::vector<double> ms;
    f(); // warm-up
    QElapsedTimer t;
    for (int i = 0; i < laeufe; ++i) {
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TTestUhr uhr;
    std::atomic<bool> ende{false};
    TDiagrammManager m(uhr, ende);
    // A fixed seed, so each run builds the same random walks and the timings compare like with
    // like.
    std::mt19937 zufall(42);
    std::normal_distribution<double> schritt(0, 0.8);
    for (int r = 0; r < kReihen; ++r)
        m.AddMessreihe(QStringLiteral("R%1").arg(r), QString(), QString(), QString(),
                       (kFarben[r % 7].blue() << 16) | (kFarben[r % 7].green() << 8) |
                           kFarben[r % 7].red(),
                       false, 0, 100, 0);
    m.StartAufzeichnung();
    std::vector<double> wert(kReihen, 50);
    for (int i = 0; i < kPunkte; ++i) {
        for (int r = 0; r < kReihen; ++r) {
            // Random walk with steps of standard deviation 0.8, clamped to the series range 0 to
            // 100.
            wert[r] = std::clamp(wert[r] + schritt(zufall), 0.0, 100.0);
            m.AddMesswert(QStringLiteral("R%1").arg(r), wert[r]);
        }
        uhr.weiter(30'000);
    }
    // Steps the clock back one tick, so jetzt is the time of the last point rather than 30 s after
    // it.
    uhr.weiter(-30'000);
    const double jetzt = Velmor::zuTageszahl(uhr.t);

    for (double zoom : {1.0, 2.0}) {
        // 2880 pixels wide at zoom 1, 5760 at zoom 2. At zoom 1 the width equals the point count.
        const int breite = int(std::lround(2880 * zoom));
        QImage bild(breite, kHoehe, QImage::Format_ARGB32_Premultiplied);
        std::printf("-- Zoom %.0f (%d x %d Pixel, %d x %d Punkte)\n", zoom, breite, kHoehe, kReihen,
                    kPunkte);

        // A new painter object per zoom. Its first call happens in miss's warm-up.
        TDiagrammMaler maler;
        TZeichenEinstellungen e;
        e.XZoom = zoom;
        e.breite = breite;
        e.jetzt = jetzt;
        const double unser = miss(30, [&]() {
            QPainter p(&bild);
            maler.ZeichneFunktionsgrafen(p, m, e, 0);
        });

        // Floor: the same pixels, one drawPolyline per series, nothing else.
        QPolygon linie;
        const double boden = miss(30, [&]() {
            QPainter p(&bild);
            // The floor clears the image and recomputes every coordinate each run, so it does the
            // same kind of work as a full repaint.
            p.fillRect(bild.rect(), Qt::white);
            for (int r = 0; r < kReihen; ++r) {
                const TMessreihe* s = m.reihe(r);
                linie.resize(0);
                for (const TMesspunkt& pt : s->Punkte())
                    linie.append(QPoint(
                        TDiagrammGeometrie::BerechneXKoordinate(pt.Zeitpunkt, jetzt, zoom),
                        TDiagrammGeometrie::BerechneYKoordinate(pt.Wert, s->Min(), s->Max())));
                // A cosmetic 1-pixel pen keeps the line width independent of any painter
                // transform.
                QPen stift(kFarben[r % 7], 1);
                stift.setCosmetic(true);
                p.setPen(stift);
                p.drawPolyline(linie);
            }
        });
        std::printf("Velmor ZeichneFunktionsgrafen:  %8.2f ms  (%.2f x Boden, Ziel <= 1,2)\n",
                    unser, unser / boden);
        std::printf("Boden: drawPolyline je Reihe:   %8.2f ms\n", boden);
        {
            // Coordinates precomputed outside the timing with the fixed 0 to 100 range the series
            // were created with. Only line drawing is measured.
            std::vector<QPolygon> fertig(kReihen);
            for (int r = 0; r < kReihen; ++r)
                for (const TMesspunkt& pt : m.reihe(r)->Punkte())
                    fertig[r].append(
                        QPoint(TDiagrammGeometrie::BerechneXKoordinate(pt.Zeitpunkt, jetzt, zoom),
                               TDiagrammGeometrie::BerechneYKoordinate(pt.Wert, 0, 100)));
            const double nurLinien = miss(30, [&]() {
                QPainter p(&bild);
                for (int r = 0; r < kReihen; ++r) {
                    // A pen width of 0 gives Qt's one-pixel cosmetic line.
                    p.setPen(QPen(kFarben[r % 7], 0));
                    p.drawPolyline(fertig[r]);
                }
            });
            std::printf("(nur drawPolyline, Pixel vorberechnet: %8.2f ms)\n", nurLinien);
            std::vector<QPolygonF> fertigF(kReihen);
            for (int r = 0; r < kReihen; ++r)
                for (QPoint q : fertig[r])
                    fertigF[r].append(QPointF(q) + QPointF(0.5, 0.5));
            const double nurF = miss(30, [&]() {
                QPainter p(&bild);
                for (int r = 0; r < kReihen; ++r) {
                    QPen stift(kFarben[r % 7], 1);
                    stift.setCosmetic(true);
                    p.setPen(stift);
                    p.drawPolyline(fertigF[r]);
                }
            });
            std::printf("(nur drawPolyline QPointF:             %8.2f ms)\n", nurF);
        }

#ifdef VELMOR_MIT_QCUSTOMPLOT
        {
            QCustomPlot plot;
            plot.resize(breite, kHoehe);
            plot.setNoAntialiasingOnDrag(true);
            for (int r = 0; r < kReihen; ++r) {
                QCPGraph* g = plot.addGraph();
                QVector<double> xs, ys;
                for (const TMesspunkt& pt : m.reihe(r)->Punkte()) {
                    // The time difference times 24 gives hours before now. The x range -24 to 0
                    // below covers the recorded day.
                    xs.append((pt.Zeitpunkt - jetzt) * 24);
                    ys.append(pt.Wert);
                }
                // true tells QCustomPlot the keys are already sorted, so it skips sorting them.
                g->setData(xs, ys, true);
                g->setPen(QPen(kFarben[r % 7], 1));
            }
            plot.xAxis->setRange(-24, 0);
            plot.yAxis->setRange(0, 100);
            // Ten runs instead of thirty for the library plots.
            const double cp = miss(10, [&]() {
                QCPPainter cpp(&bild);
                // Renders the whole plot at the given size into the same image used above.
                plot.toPainter(&cpp, breite, kHoehe);
            });
            // The ratio cp / unser says how many times slower the library is. For example, 40 ms
            // against 8 ms prints 5.00.
            std::printf("QCustomPlot toPainter:          %8.2f ms  (Velmor %.2f x so schnell)\n",
                        cp, cp / unser);
        }
#else
        std::printf("QCustomPlot: nicht installiert (libqcustomplot-dev)\n");
#endif
#ifdef VELMOR_MIT_QTCHARTS
        {
            // The chart is handed to the QChartView below, which owns it. Axes and series added to
            // the chart are owned by the chart.
            auto* chart = new QChart;
            chart->legend()->hide();
            auto* ax = new QValueAxis;
            auto* ay = new QValueAxis;
            ax->setRange(-24, 0);
            ay->setRange(0, 100);
            chart->addAxis(ax, Qt::AlignBottom);
            chart->addAxis(ay, Qt::AlignLeft);
            for (int r = 0; r < kReihen; ++r) {
                auto* s = new QLineSeries;
                QList<QPointF> punkte;
                for (const TMesspunkt& pt : m.reihe(r)->Punkte())
                    punkte.append(QPointF((pt.Zeitpunkt - jetzt) * 24, pt.Wert));
                s->replace(punkte);
                s->setPen(QPen(kFarben[r % 7], 1));
                chart->addSeries(s);
                s->attachAxis(ax);
                s->attachAxis(ay);
            }
            QChartView view(chart);
            view.resize(breite, kHoehe);
            // Shown and given a few event rounds, so layout and first paint are done before
            // timing.
            view.show();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            // A full repaint: the series' geometry is invalidated as by new data.
            const double qc = miss(10, [&]() {
                // Invalidating the scene forces every item to be repainted on the next render, not
                // served from cache.
                chart->scene()->invalidate();
                QPainter p(&bild);
                view.render(&p);
            });
            std::printf("Qt Charts QChartView::render:   %8.2f ms  (Velmor %.2f x so schnell)\n",
                        qc, qc / unser);
        }
#else
        std::printf("Qt Charts: nicht installiert (qt6-charts-dev)\n");
#endif
    }
    return 0;
}
