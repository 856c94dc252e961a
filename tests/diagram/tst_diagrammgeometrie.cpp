// Pixel rules of the diagram: time to x, value to y, height, zoom values and limits.

#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/Tageszahl.h"

#include <QtTest>
#include <limits>

using namespace TDiagrammGeometrie;

class TestDiagrammGeometrie : public QObject {
    Q_OBJECT
private slots:
    void timeToX_data() {
        QTest::addColumn<double>("alterMinuten");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("x");
        // At zoom 1, now lies at x 2876 and 24 hours back at 2. That is 2874 pixels for 1440
        // minutes, about 2 per minute.
        QTest::newRow("now at zoom 1") << 0.0 << 1.0 << 2876;
        QTest::newRow("24 hours old at zoom 1") << 1440.0 << 1.0 << 2;
        QTest::newRow("now at zoom 2") << 0.0 << 2.0 << 5755;
        QTest::newRow("24 hours old at zoom 2") << 1440.0 << 2.0 << 7;
        // Points less than a minute old share the pixel of now.
        QTest::newRow("59 seconds old shares now's pixel") << 59.0 / 60 << 1.0 << 2876;
        QTest::newRow("one minute old") << 1.0 << 1.0 << 2874;
        // One hour ahead gives 2756 = 2876 − 120, the same x as one hour behind.
        QTest::newRow("a point ahead lies left like one behind") << -60.0 << 1.0 << 2756;
        QTest::newRow("12 hours at zoom 0.612") << 720.0 << 0.612 << 880;
    }
    void timeToX() {
        QFETCH(double, alterMinuten);
        QFETCH(double, zoom);
        QFETCH(int, x);
        // Point times are day numbers, so an age in minutes is divided by 1440 and subtracted from
        // the fixed now.
        const double jetzt = 46091.5;
        QCOMPARE(BerechneXKoordinate(jetzt - alterMinuten / 1440.0, jetzt, zoom), x);
    }

    void valueToY_data() {
        QTest::addColumn<double>("wert");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("y");
        // The drawing runs from y 20 at max to 499 at min, which is 479 pixels for the whole
        // range.
        QTest::newRow("max at the top") << 80.0 << 0.0 << 80.0 << 20;
        QTest::newRow("min at the bottom") << 0.0 << 0.0 << 80.0 << 499;
        QTest::newRow("below min clamped to 499") << -30.0 << 0.0 << 80.0 << 499;
        // Twice the range above min gives 499 − 2 × 479 = -459, so values above max go above the
        // drawing.
        QTest::newRow("min + 2 x range above the drawing") << 160.0 << 0.0 << 80.0 << -459;
        QTest::newRow("max = min: bottom line") << 5.0 << 5.0 << 5.0 << 499;
        QTest::newRow("max < min: bottom line") << 5.0 << 10.0 << 0.0 << 499;
        // 50 of 0 to 100 is 239.5 pixels up, which rounds to the even 240, giving 499 − 240 = 259.
        QTest::newRow("half way: 239.5 rounds to even 240") << 50.0 << 0.0 << 100.0 << 259;
        // Even huge and infinite values stop at -999501, and NaN lands on the bottom line.
        QTest::newRow("huge value clamped, no overflow") << 1e300 << 0.0 << 1.0 << -999501;
        QTest::newRow("infinity clamped")
            << std::numeric_limits<double>::infinity() << 0.0 << 1.0 << -999501;
        QTest::newRow("NaN on the bottom line")
            << std::numeric_limits<double>::quiet_NaN() << 0.0 << 1.0 << 499;
    }
    void valueToY() {
        QFETCH(double, wert);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, y);
        QCOMPARE(BerechneYKoordinate(wert, min, max), y);
    }

    void heightAndHourLabels() {
        // Each step of the argument adds 20 pixels: 530 at 0 and 590 at 3.
        QCOMPARE(BerechneGesamtHoehe(0), 530);
        QCOMPARE(BerechneGesamtHoehe(3), 590);
        QCOMPARE(stundenText(1), QStringLiteral("-1h"));
        QCOMPARE(stundenText(24), QStringLiteral("-24h"));
    }

    void zoomValuesPerScreenWidth_data() {
        QTest::addColumn<double>("xF");
        QTest::addColumn<double>("weit");
        QTest::addColumn<double>("mittel");
        QTest::addColumn<double>("eng");
        // At 1920 wide the three zooms are 2, 1 and 0.612. At 1280 they are scaled by xF and by
        // the 0.98 correction worked out above.
        QTest::newRow("1920 wide") << 1.0 << 2.0 << 1.0 << 0.612;
        // c = 1 - (1 - 2/3) * 0.04 / (2/3) = 0.98
        QTest::newRow("1280 wide")
            << 1280.0 / 1920 << 0.98 * 2 * 2 / 3 << 0.98 * 2 / 3 << 0.98 * 2 / 3 * 0.612;
    }
    void zoomValuesPerScreenWidth() {
        QFETCH(double, xF);
        QFETCH(double, weit);
        QFETCH(double, mittel);
        QFETCH(double, eng);
        QVERIFY(qFuzzyCompare(zoomWeit(xF), weit));
        QVERIFY(qFuzzyCompare(zoomMittel(xF), mittel));
        QVERIFY(qFuzzyCompare(zoomEng(xF), eng));
    }

    void zoomStepLimits() {
        // Stepping up from 3.9 by × 1.1 would give 4.29, so the result is held at 4.0. Stepping
        // down from 0.612 stays at 0.612.
        QCOMPARE(zoomSchritt(3.9, true, 1.0), 4.0); // 4.29 is cut
        QCOMPARE(zoomSchritt(0.612, false, 1.0), 0.612);
        QVERIFY(qFuzzyCompare(zoomSchritt(1.0, true, 1.0), 1.1));
        // breiteFuerZoom gives 2880 at zoom 1 and 5760 at zoom 2. At 0.5 it returns 1700, the
        // second argument.
        QCOMPARE(breiteFuerZoom(1.0, 1700), 2880);
        QCOMPARE(breiteFuerZoom(0.5, 1700), 1700);
        QCOMPARE(breiteFuerZoom(2.0, 1700), 5760);
    }
};

QTEST_GUILESS_MAIN(TestDiagrammGeometrie)
#include "tst_diagrammgeometrie.moc"
