// The diagram drawn offscreen: chosen pixels of curves, axes, grid and strips; the wheel's
// zoom limits; the selection strip's clicks and the legend window's rows.

#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "common/core/TMausGeschwindigkeit.h"
#include "common/ui/TWertFeld.h"
#include "diagram/TTestUhr.h"
#include "diagram/core/TAufzeichnungsQuelle.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TKurvenAuswahl.h"
#include "diagram/ui/TLegende.h"

#include "diagram/ui/TDuenneLinien.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <QtTest>

namespace {
class TTestQuelle : public TAufzeichnungsQuelle {
public:
    QList<TAufzeichnungsZeile> zeilen;
    int anzahlAusgewaehlt() const override { return int(zeilen.size()); }
    QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const override { return zeilen; }
    QList<TZeilenWert> aktuelleWerte() const override { return {}; }
};

constexpr int kRot = 0x0000FF; // 0x00BBGGRR
constexpr int kBlau = 0xFF0000;
constexpr int kGruen = 0x008000;

// A diagram screen with three series: "Vorlauf" (red, 0..100), two-state "Pumpe" (blue)
// and two-state "Verdichter" (green).
struct TDiagramm {
    TTestUhr uhr;
    TAppZustand zustand;
    TTestMeldungen meldungen;
    TMausGeschwindigkeit maus;
    TDiagrammBildschirm bildschirm;
    TDiagrammManager manager{uhr, zustand.FAppClosing};
    TTestQuelle quelle;
    TDiagrammSteuerung steuerung{bildschirm, manager, quelle, zustand, meldungen, uhr};
    TKurvenAuswahl kurven{bildschirm, manager, steuerung, zustand, maus};
    TLegende legende{bildschirm, manager, steuerung, kurven};

    TDiagramm() {
        steuerung.setInteraktion(&kurven, &legende);
        manager.AddMessreihe("T_VORLAUF", "Vorlauf", "°C", "Heizkreis 1", kRot, false, 0, 100, 0);
        manager.AddMessreihe("PUMPE", "Pumpe", "", "", kBlau, true, 0, 1, 0);
        manager.AddMessreihe("VERDICHTER", "Verdichter", "", "", kGruen, true, 0, 1, 0);
        manager.StartAufzeichnung();
        // A day of minutes: Vorlauf at 50, both two-state series on.
        uhr.weiter(-86'400'000);
        for (int i = 0; i <= 1440; ++i) {
            manager.AddMesswert("T_VORLAUF", 50);
            manager.AddMesswert("PUMPE", 1);
            manager.AddMesswert("VERDICHTER", 1);
            uhr.weiter(60'000);
        }
        uhr.weiter(-60'000);
        bildschirm.PaintBoxDiagramm->setGeometry(0, 0, 2880,
                                                 TDiagrammGeometrie::BerechneGesamtHoehe(2));
    }
    QImage bild() {
        QImage b(bildschirm.PaintBoxDiagramm->size(), QImage::Format_RGB32);
        QPainter p(&b);
        steuerung.zeichne(p);
        return b;
    }
};
} // namespace

class TestDiagrammZeichnung : public QObject {
    Q_OBJECT
private slots:
    void curvesAxesAndGrid() {
        TDiagramm d;
        const QImage b = d.bild();
        const QRgb rot = qRgb(255, 0, 0);
        QCOMPARE(b.pixel(1000, 259), rot);                 // the flat curve at 50 %
        QCOMPARE(b.pixel(2878, 260), rot);                 // the stub beside the axis
        QCOMPARE(b.pixel(2875, 400), qRgb(0, 0, 0));       // value axis at "now"
        QCOMPARE(b.pixel(300, 499), qRgb(0, 0, 0));        // time axis (the strip covers y 500)
        QCOMPARE(b.pixel(2756, 100), qRgb(128, 128, 128)); // grid line one hour back
        QCOMPARE(b.pixel(1000, 100), qRgb(255, 255, 255));
        // Both strips stacked below the axis, filled where the value is on.
        QCOMPARE(b.pixel(1500, 510), qRgb(0, 0, 255));
        QCOMPARE(b.pixel(1500, 530), qRgb(0, 128, 0));
    }

    // A curve along the bottom does not cover the hour labels: they are drawn over it.
    void hourLabelsLieOverTheCurves() {
        TDiagramm d;
        d.manager.AddMessreihe("UNTEN", "Unten", "", "", kBlau, false, 0, 1000, 0);
        d.manager.zeigeReihe(3);
        d.uhr.weiter(-86'400'000);
        for (int i = 0; i <= 1440; ++i) {
            d.manager.AddMesswert("UNTEN", 29); // y = 485, through the labels
            d.uhr.weiter(60'000);
        }
        d.uhr.weiter(-60'000);
        const QImage b = d.bild();
        // "-12h": 12 hours left of the newest sample, from 2 pixels right of its line.
        const int x = 2876 - 12 * 2874 / 24 + 2;
        int blau = 0, grau = 0;
        for (int y = 482; y < 494; ++y)
            for (int dx = 0; dx < 20; ++dx) {
                blau += b.pixel(x + dx, y) == qRgb(0, 0, 255);
                grau += qGray(b.pixel(x + dx, y)) < 200 && b.pixel(x + dx, y) != qRgb(0, 0, 255);
            }
        QCOMPARE(blau, 0);
        QVERIFY(grau > 10);
        QCOMPARE(b.pixel(1000, 485), qRgb(0, 0, 255)); // the curve itself is drawn
    }

    void hiddenStripLeavesNoGapAndStoppedRecordingDrawsNoCurves() {
        TDiagramm d;
        d.manager.verbergeReihe(1);
        QImage b = d.bild();
        QCOMPARE(b.pixel(1500, 510), qRgb(0, 128, 0)); // Verdichter moved up
        d.manager.StopAufzeichnung();
        b = d.bild();
        QCOMPARE(b.pixel(1000, 259), qRgb(255, 255, 255));
        QCOMPARE(b.pixel(2756, 100), qRgb(128, 128, 128)); // grid stays
        QCOMPARE(b.pixel(300, 499), qRgb(0, 0, 0));
    }

    void brokenValuesDoNotBreakThePainting() {
        TDiagramm d;
        d.manager.AddMesswert("T_VORLAUF", std::numeric_limits<double>::infinity());
        d.manager.AddMesswert("T_VORLAUF", std::numeric_limits<double>::quiet_NaN());
        d.manager.AddMesswert("T_VORLAUF", 1e300);
        const QImage b = d.bild();
        QCOMPARE(b.pixel(1000, 259), qRgb(255, 0, 0));
    }

    void wheelZoomLimits_data() {
        QTest::addColumn<double>("vorher");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("nachher");
        QTest::newRow("forward at 3.9 stops at 4.0") << 3.9 << 120 << 4.0;
        QTest::newRow("backward at Eng stays") << 0.612 << -120 << 0.612;
        QTest::newRow("forward from 1") << 1.0 << 120 << 1.1;
    }
    void wheelZoomLimits() {
        QFETCH(double, vorher);
        QFETCH(int, delta);
        QFETCH(double, nachher);
        TDiagramm d;
        d.bildschirm.show();
        d.bildschirm.XZoom = vorher;
        QVERIFY(d.steuerung.ScrollBoxDiagrammMouseWheel(QPoint(10, 10), delta, Qt::AltModifier));
        QVERIFY(qFuzzyCompare(d.bildschirm.XZoom, nachher));
        // Only a changed zoom lays the drawing out anew.
        const int erwartet = vorher == nachher ? 2880 : int(std::lround(2880 * nachher));
        QCOMPARE(d.bildschirm.PaintBoxDiagramm->width(), std::max(erwartet, 1));
        QVERIFY(!d.steuerung.ScrollBoxDiagrammMouseWheel(QPoint(-5, 10), delta, Qt::AltModifier));
    }

    // The screen names the wheel's modes, and the wheel does what it says: Shift moves along
    // the time axis, a plain wheel neither moves the time nor zooms.
    void wheelHintMatchesTheWheel() {
        TDiagramm d;
        d.bildschirm.resize(1280, 800);
        d.bildschirm.show();
        auto* hinweis = d.bildschirm.findChild<QLabel*>(QStringLiteral("lblMausradHinweis"));
        QVERIFY(hinweis);
        QVERIFY(hinweis->isVisibleTo(&d.bildschirm));
        QVERIFY(hinweis->text().contains(QStringLiteral("Umschalt+Rad: Zeitachse")));
        QVERIFY(hinweis->text().contains(QStringLiteral("Alt+Rad: Zoom")));
        QScrollBar* zeit = d.bildschirm.ScrollBoxDiagramm->horizontalScrollBar();
        zeit->setValue(zeit->maximum());
        const int ende = zeit->value();
        const double zoom = d.bildschirm.XZoom;
        d.steuerung.ScrollBoxDiagrammMouseWheel(QPoint(10, 10), 120, Qt::NoModifier);
        QCOMPARE(zeit->value(), ende);
        QCOMPARE(d.bildschirm.XZoom, zoom);
        d.steuerung.ScrollBoxDiagrammMouseWheel(QPoint(10, 10), 120, Qt::ShiftModifier);
        QVERIFY(zeit->value() < ende);
    }

    // A window smaller than the screen scrolls to every control; a full-size one does not
    // scroll.
    void smallWindowScrollsToEveryControl() {
        TDiagramm d;
        QScrollArea* box = d.bildschirm.ScrollBoxBildschirm;
        d.bildschirm.resize(1920, 1010);
        d.bildschirm.show();
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
        d.bildschirm.resize(1280, 800);
        QVERIFY(box->horizontalScrollBar()->maximum() > 0);
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        for (QWidget* w : {static_cast<QWidget*>(d.bildschirm.PnlAuswahl),
                           static_cast<QWidget*>(d.bildschirm.pnlAlteDatenLaden),
                           static_cast<QWidget*>(d.bildschirm.pnlAufzeichnungNeuStarten),
                           static_cast<QWidget*>(d.bildschirm.pnlZoomEng),
                           static_cast<QWidget*>(d.bildschirm.pnlLegendeZeigenVerbergen)}) {
            QVERIFY2(box->widget()->isAncestorOf(w), qPrintable(w->objectName()));
            box->ensureWidgetVisible(w, 0, 0);
            const QRect r(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(box->viewport()->rect().contains(r), qPrintable(w->objectName()));
        }
    }

    // Clicks on the strip show and hide; the toggle follows the majority.
    void stripClicksAndToggle() {
        TDiagramm d;
        d.legende.editZeilenZeigen();
        d.kurven.AuswahlPanelClick(497); // field 2 of 166-pixel fields
        QVERIFY(!d.manager.istSichtbar(2));
        QVERIFY(!d.legende.editZeileSichtbar[2]->isChecked());
        // 2 of 3 visible is no majority (round(1.5) = 2): offer to show all.
        QCOMPARE(d.bildschirm.lblAlleKreuze->text(), QStringLiteral("Alle\r\nanzeigen"));
        QCOMPARE(d.bildschirm.lblAlleKreuzeZeichen->text(), QStringLiteral("☑"));
        d.kurven.AuswahlPanelClick(400);
        QCOMPARE(d.bildschirm.lblAlleKreuze->text(), QStringLiteral("Alle\r\nverbergen"));
        d.kurven.AuswahlPanelClick(10);
        d.kurven.AuswahlPanelClick(498); // below the fields: nothing
        QCOMPARE(d.manager.sichtbareReihen().size(), 2);
        d.kurven.pnlAlleKreuzeClick();
        QCOMPARE(d.manager.sichtbareReihen().size(), 3);
        QVERIFY(d.legende.editZeileSichtbar[0]->isChecked());
    }

    // Hovering a hidden series' field previews it until the mouse moves on.
    void hoverPreviewsHiddenSeries() {
        TDiagramm d;
        d.kurven.pnlAlleKreuzeClick(); // hide all
        QVERIFY(d.manager.sichtbareReihen().isEmpty());
        d.kurven.AuswahlPanelMouseMove(10);
        QVERIFY(d.manager.istSichtbar(0));
        QCOMPARE(d.manager.FHighlightIndex, 0);
        QCOMPARE(d.bildschirm.lblBezeichnungen->text(), QStringLiteral("Vorlauf"));
        QCOMPARE(d.bildschirm.edtMax->text(), QStringLiteral("100"));
        d.kurven.AuswahlPanelMouseMove(200);
        QVERIFY(!d.manager.istSichtbar(0));
        QVERIFY(d.manager.istSichtbar(1));
    }

    // The thin-curve layer: both end pixels set, a segment far outside clipped to the layer
    // (coordinates reach ±1 000 000), what was drawn laid over the painter and then cleared.
    void thinLineLayer_data() {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<QList<QPoint>>("gesetzt");
        QTest::addColumn<QList<QPoint>>("frei");
        QTest::newRow("inside") << QPoint(2, 3) << QPoint(12, 8)
                                << QList<QPoint>{{2, 3}, {12, 8}, {4, 4}}
                                << QList<QPoint>{{1, 3}, {13, 8}};
        QTest::newRow("steep") << QPoint(5, 0) << QPoint(6, 19) << QList<QPoint>{{5, 0}, {6, 19}}
                               << QList<QPoint>{{4, 0}};
        QTest::newRow("far outside")
            << QPoint(-1'000'000, 10) << QPoint(1'000'000, 10) << QList<QPoint>{{0, 10}, {19, 10}}
            << QList<QPoint>{{0, 9}, {19, 11}};
        QTest::newRow("diagonal from far away")
            << QPoint(-1'000'000, -1'000'000) << QPoint(1'000'000, 1'000'000)
            << QList<QPoint>{{0, 0}, {10, 10}, {19, 19}} << QList<QPoint>{{1, 0}};
        QTest::newRow("wholly outside") << QPoint(-50, -5) << QPoint(1'000'000, -1)
                                        << QList<QPoint>{} << QList<QPoint>{{0, 0}, {19, 0}};
    }
    void thinLineLayer() {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(QList<QPoint>, gesetzt);
        QFETCH(QList<QPoint>, frei);
        QImage ziel(20, 20, QImage::Format_RGB32);
        ziel.fill(Qt::white);
        TDuenneLinien schicht;
        schicht.anfangen(ziel.size());
        schicht.linie(a, b, qRgb(255, 0, 0));
        {
            QPainter p(&ziel);
            schicht.ausgeben(p);
        }
        for (QPoint q : gesetzt)
            QCOMPARE(ziel.pixel(q), qRgb(255, 0, 0));
        for (QPoint q : frei)
            QCOMPARE(ziel.pixel(q), qRgb(255, 255, 255));
        // The layer is clear again: a second output changes nothing.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                QCOMPARE(schicht.bild().pixel(x, y), 0u);
    }

    // Curves stay in series order whatever their width: a wide (touched) curve covers the
    // thin ones drawn before it.
    void touchedCurveKeepsTheSeriesOrder() {
        TDiagramm d;
        d.manager.AddMessreihe("T_RUECK", "Rücklauf", "°C", "", kBlau, false, 0, 100, 0);
        d.manager.zeigeReihe(3);
        // Rücklauf lies on Vorlauf for the last hour.
        d.uhr.weiter(-3'600'000);
        d.manager.AddMesswert("T_RUECK", 50);
        d.uhr.weiter(3'600'000);
        d.manager.AddMesswert("T_RUECK", 50);
        d.steuerung.letzterBeruehrterGraph = 3; // Rücklauf drawn 3 pixels wide
        const QImage b = d.bild();
        QCOMPARE(b.pixel(1000, 259), qRgb(255, 0, 0)); // thin Vorlauf alone
        QCOMPARE(b.pixel(1000, 260), qRgb(255, 255, 255));
        for (int y : {258, 259, 260}) // the wide Rücklauf, drawn later, covers Vorlauf
            QCOMPARE(b.pixel(2800, y), qRgb(0, 0, 255));
    }

    // The information fields: the "?" carries the touched curve's remark; the limits never
    // hold the focus; hovering the show/hide-all toggle brings up the legend.
    void remarkLimitsAndToggleHover() {
        TDiagramm d;
        d.bildschirm.show();
        d.kurven.AuswahlPanelMouseMove(10);
        QCOMPARE(d.bildschirm.pnlErläuterung->toolTip(), QStringLiteral("Heizkreis 1"));
        QCOMPARE(d.bildschirm.lblBezeichnungen->toolTip(), QStringLiteral("Heizkreis 1"));
        d.kurven.AuswahlPanelMouseLeave(QPoint(-100, -100));
        QCOMPARE(d.bildschirm.pnlErläuterung->toolTip(),
                 QStringLiteral("Eine Diagramkurve anklicken, um Messpunkte zu erkunden."));

        for (QLineEdit* grenze : {d.bildschirm.edtMin, d.bildschirm.edtMax}) {
            QTest::mouseClick(grenze, Qt::LeftButton);
            QVERIFY(!grenze->hasFocus());
        }

        QVERIFY(!d.legende.ZeilenPanelSichtbar);
        QEvent betreten(QEvent::Enter);
        QCoreApplication::sendEvent(d.bildschirm.pnlAlleKreuze, &betreten);
        QVERIFY(d.legende.ZeilenPanelSichtbar);
        QCOMPARE(d.legende.editZeile.size(), 3);
    }

    // A value field never drops leading digits: the whole text fits its field.
    void legendValueShowsEveryDigit_data() {
        QTest::addColumn<double>("xF");
        QTest::addColumn<double>("wert");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("text");
        for (const double xF : {1.0, 1280.0 / 1920.0}) {
            const char* groesse = xF == 1.0 ? "1920" : "1280";
            QTest::addRow("%s: 17258 kWh", groesse) << xF << 17258.0 << "kWh"
                                                    << "17258 kWh";
            QTest::addRow("%s: 4336 U/min", groesse) << xF << 4336.0 << "U/min"
                                                     << "4336 U/min";
            QTest::addRow("%s: -12345,7 l/min", groesse) << xF << -12345.7 << "l/min"
                                                         << "-12345,7 l/min";
            QTest::addRow("%s: 7 °C", groesse) << xF << 7.0 << "°C"
                                               << "7 °C";
        }
    }
    void legendValueShowsEveryDigit() {
        QFETCH(double, xF);
        QFETCH(double, wert);
        QFETCH(QString, einheit);
        QFETCH(QString, text);
        TDiagramm d;
        d.legende.setBildschirmFaktor([xF]() { return xF; });
        d.manager.AddMessreihe("ZAHL", "Zahl", einheit, "", kRot, false, 0, 100, 0);
        d.manager.AddMesswert("ZAHL", wert);
        d.bildschirm.show();
        d.legende.editZeilenZeigen();
        auto* feld = qobject_cast<TWertFeld*>(d.legende.werteZeile.value(3));
        QVERIFY(feld);
        QCOMPARE(feld->text(), text);
        const int breite = QFontMetrics(feld->passendeSchrift()).horizontalAdvance(text);
        QVERIFY2(breite <= feld->textBreite(),
                 qPrintable(QStringLiteral("%1 px in %2 px").arg(breite).arg(feld->textBreite())));
        // What the field shows is the whole text from its first character.
        QCOMPARE(feld->cursorPosition(), 0);
    }

    // A highlighted curve at rest costs no painting: neither the strip nor the drawing asks
    // for another paint from its own paint handler.
    void restingHighlightPaintsNoMore() {
        TDiagramm d;
        d.bildschirm.resize(1920, 1080);
        d.bildschirm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.bildschirm));
        d.legende.editZeilenZeigen();
        d.legende.EditZeileMouseEnter(0);
        QCOMPARE(d.manager.FHighlightIndex, 0);
        QTest::qWait(300); // the paints the highlighting asked for
        struct TZaehler : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } streifen, zeichnung;
        d.bildschirm.PaintBoxAuswahl->installEventFilter(&streifen);
        d.bildschirm.PaintBoxDiagramm->installEventFilter(&zeichnung);
        QTest::qWait(3000);
        QVERIFY2(streifen.n <= 1, qPrintable(QString::number(streifen.n)));
        QVERIFY2(zeichnung.n <= 1, qPrintable(QString::number(zeichnung.n)));
    }

    // The legend button always names what it does; a legend the operator hid or moved stays
    // so through highlighting and recording ticks.
    void legendStaysAsTheOperatorLeftIt() {
        TDiagramm d;
        d.bildschirm.resize(1920, 1080);
        d.bildschirm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.bildschirm));
        d.legende.editZeilenZeigen();
        QWidget* fenster = d.bildschirm.pnlEditZeilen;
        auto* knopfText = d.bildschirm.pnlLegendeZeigenVerbergen->findChild<QLabel*>();
        QVERIFY(fenster->isVisible());
        QCOMPARE(knopfText->text(), QStringLiteral("Verbergen"));
        d.legende.EditZeileMouseEnter(0); // a highlighted curve
        QTest::mouseClick(d.bildschirm.pnlLegendeZeigenVerbergen, Qt::LeftButton);
        QVERIFY(!fenster->isVisible());
        QCOMPARE(knopfText->text(), QStringLiteral("Anzeigen"));
        QTest::qWait(200); // the strip paints with the highlight
        d.steuerung.TimerAufzeichnungTimer();
        QEvent betreten(QEvent::Enter);
        QCoreApplication::sendEvent(d.bildschirm.pnlAlleKreuze, &betreten);
        QTest::qWait(50);
        QVERIFY(!fenster->isVisible());
        // Ctrl+Shift (the main window hands the key to the screen) shows it again, and the
        // button follows.
        d.bildschirm.tasteGedrueckt(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(fenster->isVisible());
        QCOMPARE(knopfText->text(), QStringLiteral("Verbergen"));

        // Dragged aside, it stays there on the next recording tick.
        QLabel* griff = d.legende.editRahmenHinweis1;
        const QPoint vorher = fenster->pos();
        QTest::mousePress(griff, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent ziehen(QEvent::MouseMove, QPointF(5, 5),
                           QPointF(griff->mapToGlobal(QPoint(5, 5)) + QPoint(300, 40)),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(griff, &ziehen);
        QTest::mouseRelease(griff, Qt::LeftButton, {}, QPoint(305, 45));
        const QPoint gezogen = fenster->pos();
        QCOMPARE(gezogen, vorher + QPoint(300, 40));
        d.steuerung.TimerAufzeichnungTimer();
        QCOMPARE(fenster->pos(), gezogen);
    }

    // With 28 series the legend stays between the top and the bottom panel: the zoom and
    // counter buttons stay free.
    void legendWithManySeriesLeavesTheButtonsFree() {
        TDiagramm d;
        for (int i = 3; i < 28; ++i)
            d.manager.AddMessreihe(QStringLiteral("R%1").arg(i), QStringLiteral("Reihe %1").arg(i),
                                   "°C", "", kRot, false, 0, 100, 0);
        d.bildschirm.resize(1920, 1080);
        d.bildschirm.show();
        d.legende.editZeilenZeigen();
        const QRect fenster = d.bildschirm.pnlEditZeilen->geometry();
        QVERIFY2(fenster.bottom() < d.bildschirm.pnlUnten->y(),
                 qPrintable(QStringLiteral("%1 over %2")
                                .arg(fenster.bottom())
                                .arg(d.bildschirm.pnlUnten->y())));
        QVERIFY(fenster.top() >= d.bildschirm.pnlOben->geometry().bottom());
        QCOMPARE(d.legende.editRahmen.size(), 28);
        // Every row inside the window and apart from the next.
        for (int i = 0; i < 28; ++i) {
            QVERIFY(
                d.bildschirm.pnlEditZeilen->rect().contains(d.legende.editRahmen[i]->geometry()));
            if (i > 0)
                QVERIFY(d.legende.editRahmen[i]->y() > d.legende.editRahmen[i - 1]->y());
        }
    }

    void legendRowsAndClicks() {
        TDiagramm d;
        d.bildschirm.show();
        d.legende.editZeilenZeigen();
        QCOMPARE(d.legende.editZeile.size(), 3);
        QCOMPARE(d.legende.editZeile[0]->text(), QStringLiteral("Vorlauf"));
        QCOMPARE(d.legende.werteZeile[0]->text(), QStringLiteral("50 °C"));
        QVERIFY(d.legende.DualZeile[1]->isVisibleTo(d.legende.editRahmen[1]));
        QCOMPARE(d.legende.werteZeile[1]->x(), d.legende.werteZeile[0]->x() + 20);
        QVERIFY(d.bildschirm.pnlEditZeilen->x() >= 100);
        // A two-state row does nothing; an analogue row switches on and off.
        d.legende.PanelEditZeileClick(1);
        QCOMPARE(d.steuerung.letzterEingeschalteterGraph, -1);
        d.legende.PanelEditZeileClick(0);
        QCOMPARE(d.steuerung.letzterEingeschalteterGraph, 0);
        QVERIFY(d.legende.IndikZeile[0]->isVisibleTo(d.legende.editRahmen[0]));
        d.legende.PanelEditZeileClick(0);
        QCOMPARE(d.steuerung.letzterEingeschalteterGraph, -1);
        // The value column follows the newest point of every row.
        d.manager.AddMesswert("VERDICHTER", 0);
        d.legende.AktualisiereWerteInPanelZeilen();
        QCOMPARE(d.legende.werteZeile[2]->text(), QStringLiteral("0 "));
        // The check box acts like a click on the row's strip field.
        d.legende.editZeileSichtbar[2]->click();
        QVERIFY(!d.manager.istSichtbar(2));
    }
};

QTEST_MAIN(TestDiagrammZeichnung)
#include "tst_diagrammzeichnung.moc"
