// The diagram drawn offscreen: chosen pixels of curves, axes, grid and strips; the wheel's
// zoom limits; the selection strip's clicks and the legend window's rows.

#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "common/core/TMausGeschwindigkeit.h"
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

#include <QtTest>

namespace {
class TTestQuelle : public TAufzeichnungsQuelle {
public:
    QList<TAufzeichnungsZeile> zeilen;
    int anzahlAusgewaehlt() const override { return int(zeilen.size()); }
    QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const override { return zeilen; }
    void maxTextSetzen(int, int, const QString&) override {}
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
