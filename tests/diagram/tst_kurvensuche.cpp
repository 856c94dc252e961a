// The selection strip's fields, the curve search under the mouse with its tooltip texts,
// and the legend window's geometry.

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/TLegendenGeometrie.h"
#include "diagram/core/Tageszahl.h"

#include <QtTest>

using namespace TKurvenSuche;

namespace {
// One analogue series "Vorlauf" (0..80 °C) with a point 35.5 now, at 14:03, and one
// two-state series switched on a minute ago.
struct TFixture {
    // The clock stands still at 14:03, so every search sees the same "now".
    TTestUhr uhr{QDateTime(QDate(2026, 3, 10), QTime(14, 3))};
    std::atomic<bool> ende{false};
    TDiagrammManager m{uhr, ende};
    TFixture() {
        m.AddMessreihe("T_VORLAUF", "Vorlauf", "°C", "Heizwasser", 0, false, 0, 80, 0);
        m.AddMessreihe("VERDICHTER", "Verdichter", "", "", 0, true, 0, 1, 0);
        // Values are added after the recording starts, both at the clock's current time.
        m.StartAufzeichnung();
        m.AddMesswert("VERDICHTER", 1);
        m.AddMesswert("T_VORLAUF", 35.5);
    }
    // Search parameters with now taken from the test clock and the given mouse movement.
    TSuchParameter parameter(int mausWeg = 0) const {
        TSuchParameter p;
        p.jetzt = Velmor::zuTageszahl(uhr.t);
        p.mausWeg = mausWeg;
        return p;
    }
};
const int kX = 2876;      // now at zoom 1
// 499 − round(35.5 / 80 × 479) = 499 − round(212.6) = 286, the same scaling the energy tooltip
// test applies.
const int kY = 499 - 213; // 35.5 of 0..80
} // namespace

class TestKurvenSuche : public QObject {
    Q_OBJECT
private slots:
    // Fields are stacked from y 0 with feldHoehe pixels each: three fields of 166 cover y 0–497,
    // so y 498 hits none; 600 series get 1 pixel each, and with no series no field exists.
    void stripFields_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("feld");
        QTest::newRow("three series, y 0") << 3 << 0 << 0;
        QTest::newRow("three series, y 497 is the last") << 3 << 497 << 2;
        QTest::newRow("three series, y 498 below the fields") << 3 << 498 << -1;
        QTest::newRow("600 series: fields 1 pixel high") << 600 << 599 << 599;
        QTest::newRow("no series") << 0 << 10 << -1;
    }
    void stripFields() {
        QFETCH(int, n);
        QFETCH(int, y);
        QFETCH(int, feld);
        QCOMPARE(feldBei(y, n), feld);
        QCOMPARE(feldHoehe(3), 166);
        QCOMPARE(feldHoehe(600), 1);
    }

    // Hiding all is offered only when the visible count exceeds round(n / 2): for 2 of 5 that is
    // round(2.5) = 2, not exceeded; 3 of 5 exceeds it; 2 of 4 does not.
    void toggleOffersByMajority_data() {
        QTest::addColumn<int>("sichtbar");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("verbergen");
        QTest::newRow("2 of 5: round(2.5) = 2, offer to show all") << 2 << 5 << false;
        QTest::newRow("3 of 5: offer to hide all") << 3 << 5 << true;
        QTest::newRow("2 of 4 is no majority") << 2 << 4 << false;
    }
    void toggleOffersByMajority() {
        QFETCH(int, sichtbar);
        QFETCH(int, n);
        QFETCH(bool, verbergen);
        QCOMPARE(mehrheitlichSichtbar(sichtbar, n), verbergen);
    }

    // A point is touched within 5 pixels in x and in y; 6 pixels misses.
    void touchingAPointGivesItsTooltip_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("getroffen");
        QTest::newRow("on the point") << 0 << 0 << true;
        QTest::newRow("point 5 left and 5 above the mouse") << 5 << 5 << true;
        QTest::newRow("6 pixels away in x") << 6 << 0 << false;
        QTest::newRow("6 pixels away in y") << 0 << -6 << false;
    }
    // The value is written "0.0": one decimal and no thousands point.
    void tooltipValueHasNoThousandsPoint() {
        TTestUhr uhr{QDateTime(QDate(2026, 3, 10), QTime(14, 3))};
        std::atomic<bool> ende{false};
        TDiagrammManager m{uhr, ende};
        m.AddMessreihe("ENERGIE", "Energie", "kWh", "", 0, false, 0, 2000, 0);
        m.StartAufzeichnung();
        m.AddMesswert("ENERGIE", 1234.5);
        TSuchParameter p;
        p.jetzt = Velmor::zuTageszahl(uhr.t);
        // 1234.5 / 2000 × 479 = 295.65, rounded to 296, so y = 203.
        const int y = 499 - int(std::lround(1234.5 / 2000 * 479));
        const TErgebnis e = GetTooltipBeiPosition(m, kX, y, p);
        // The value uses a decimal comma without a thousands dot; the minimum goes through
        // three-digit padding (000) and 2000 already has four digits.
        QCOMPARE(e.text,
                 QStringLiteral("14:03 Uhr\r\nEnergie: 1234,5 kWh\r\nMin: 000 ;  Max: 2000"));
    }

    void touchingAPointGivesItsTooltip() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, getroffen);
        TFixture f;
        const TErgebnis e = GetTooltipBeiPosition(f.m, kX + dx, kY + dy, f.parameter());
        if (!getroffen) {
            QVERIFY(e.text.isEmpty());
            // A miss reports no touched series as −1.
            QCOMPARE(e.beruehrt, -1);
            return;
        }
        QCOMPARE(e.text, QStringLiteral("14:03 Uhr\r\nVorlauf: 35,5 °C\r\nMin: 000 ;  Max: 080"));
        QCOMPARE(e.beruehrt, 0);
        QCOMPARE(e.highlight, 0);
        QCOMPARE(e.info.reihe, 0);
        // Min and max are written without padding in the general number format, unlike the padded
        // tooltip line.
        QCOMPARE(zahlAllgemein(f.m.reihe(0)->Min()), QStringLiteral("0"));
        QCOMPARE(zahlAllgemein(f.m.reihe(0)->Max()), QStringLiteral("80"));
    }

    void onOffStripTooltip_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 pixels away") << 2 << QStringLiteral("14:03 Uhr\r\nVerdichter: EIN (1)");
        QTest::newRow("3 pixels away: nothing") << 3 << QString();
    }
    void onOffStripTooltip() {
        QFETCH(int, dx);
        QFETCH(QString, text);
        TFixture f;
        // y 510 lies on the two-state strip below the analogue area; a point within 2 pixels in x
        // is hit, 3 is not.
        QCOMPARE(GetTooltipBeiPosition(f.m, kX - dx, 510, f.parameter()).text, text);
    }

    void fastMouseChangesNothing() {
        TFixture f;
        // With mouse movement 2 the search reports zuSchnell, keeps the previously touched series
        // 1, gives no text and leaves the highlight untouched.
        TSuchParameter p = f.parameter(2);
        p.letzterBeruehrter = 1;
        const TErgebnis e = GetTooltipBeiPosition(f.m, kX, kY, p);
        QVERIFY(e.zuSchnell);
        QVERIFY(e.text.isEmpty());
        QCOMPARE(e.beruehrt, 1);
        QVERIFY(!e.highlightGesetzt);
    }

    // The switched-on curve is followed along the time axis, and a held button switches on.
    void switchedOnCurveIsFollowed() {
        TFixture f;
        TSuchParameter p = f.parameter();
        p.linksGedrueckt = true;
        // A held left button on a touched point switches that series on.
        QCOMPARE(GetTooltipBeiPosition(f.m, kX, kY, p).eingeschaltet, 0);
        p.linksGedrueckt = false;
        p.letzterEingeschalteter = 0;
        // With series 0 switched on, the mouse at y 100, far from the curve, still yields series
        // 0's point from the time axis alone, without tooltip text.
        const TErgebnis e = GetTooltipBeiPosition(f.m, kX + 3, 100, p);
        QVERIFY(e.text.isEmpty());
        QCOMPARE(e.info.reihe, 0);
        QCOMPARE(e.info.punkt.Wert, 35.5);
        QCOMPARE(e.eingeschaltet, 0);
        QVERIFY(!e.felderLeeren);
    }

    // Three-digit padding puts the sign before the padded digits and leaves longer numbers alone;
    // the average text rounds to one decimal and uses a thousands dot.
    void infoTexts() {
        QCOMPARE(dreistellig(80), QStringLiteral("080"));
        QCOMPARE(dreistellig(-20), QStringLiteral("-020"));
        QCOMPARE(dreistellig(1500), QStringLiteral("1500"));
        QCOMPARE(durchschnittText(1234.56, "kWh"), QStringLiteral("Ø = 1.234,6 kWh"));
        QCOMPARE(zahlAllgemein(-5.7), QStringLiteral("-5,7"));
    }

    void legendPacking_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("gepackt");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("zeilenAbstand");
        QTest::newRow("8 series fit, rows level with the fields") << 8 << false << 524 << 63;
        QTest::newRow("12 series are packed") << 12 << true << 410 << 31;
    }
    void legendPacking() {
        QFETCH(int, n);
        QFETCH(bool, gepackt);
        QFETCH(int, hoehe);
        QFETCH(int, zeilenAbstand);
        // The same arguments for both rows; in the unpacked case the row spacing 63 × 8 rows =
        // 504, the second argument.
        const TLegendenGeometrie::TMasse m = TLegendenGeometrie::berechne(n, 504, 36, 150, 1.0);
        QCOMPARE(m.gepackt, gepackt);
        QCOMPARE(m.hoehe, hoehe);
        QCOMPARE(m.breite, 540);
        QCOMPARE(TLegendenGeometrie::zeilenTop(m, 1, n, 504) -
                     TLegendenGeometrie::zeilenTop(m, 0, n, 504),
                 zeilenAbstand);
        // The first row starts 20 pixels down, packed or not.
        QCOMPARE(TLegendenGeometrie::zeilenTop(m, 0, n, 504), 20);
    }

    void legendNeverLeftOf100() {
        // Results are never below 100, even for a far negative fourth argument.
        QCOMPARE(TLegendenGeometrie::links(1800, 540, 2880, 2880), 1140);
        QCOMPARE(TLegendenGeometrie::links(1800, 540, 2880, 1500), 100);
        QCOMPARE(TLegendenGeometrie::links(1800, 540, 2880, -50000), 100);
        QCOMPARE(TLegendenGeometrie::links(1800, 540, 1882, 2880),
                 1140); // never right of the strip
    }
};

QTEST_GUILESS_MAIN(TestKurvenSuche)
#include "tst_kurvensuche.moc"
