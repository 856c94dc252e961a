/*
 * Tests the screen scaling against a design size of 1920x1090, plus the mouse sampler.
 * berechneSkalierung gives one factor per axis (width/1920, height/1090) and the order-frame
 * overlap, which is 60 at design size. skaliere scales a position by the x factor alone, while
 * skaliereSchrift uses both factors for font sizes. The mouse test feeds two positions, then a
 * third while closing is flagged.
 */
#include "common/core/Bildschirmskalierung.h"
#include "common/core/TMausGeschwindigkeit.h"

#include <QtTest>

class TestBildschirmskalierung : public QObject {
    Q_OBJECT
private slots:
    void faktoren_data();
    void faktoren();
    void schriftUndPosition_data();
    void schriftUndPosition();
    void mausGeschwindigkeit();
};

void TestBildschirmskalierung::faktoren_data() {
    QTest::addColumn<int>("breite");
    QTest::addColumn<int>("hoehe");
    QTest::addColumn<double>("xF");
    QTest::addColumn<double>("yF");
    QTest::addColumn<int>("ueberlappung");
    QTest::newRow("design size") << 1920 << 1090 << 1.0 << 1.0 << 60;
    // The unrounded overlap values 63.3 and 81.9 in these row names show that the result is
    // rounded to the nearest integer, not truncated.
    QTest::newRow("1920x1080: 63.3 rounds down") << 1920 << 1080 << 1.0 << 1080.0 / 1090 << 63;
    QTest::newRow("1280x1024: 81.9 rounds up")
        << 1280 << 1024 << 1280.0 / 1920 << 1024.0 / 1090 << 82;
    // Without a screen nothing may be scaled to zero.
    QTest::newRow("no screen counts as design size") << 0 << 0 << 1.0 << 1.0 << 60;
}

void TestBildschirmskalierung::faktoren() {
    QFETCH(int, breite);
    QFETCH(int, hoehe);
    QFETCH(double, xF);
    QFETCH(double, yF);
    QFETCH(int, ueberlappung);
    const Velmor::TSkalierung s = Velmor::berechneSkalierung(breite, hoehe);
    // QCOMPARE on doubles is fuzzy, and the rows build the expected factors with the same
    // divisions.
    QCOMPARE(s.xF, xF);
    QCOMPARE(s.yF, yF);
    QCOMPARE(s.auftragsFrameÜberlappung, ueberlappung);
}

void TestBildschirmskalierung::schriftUndPosition_data() {
    QTest::addColumn<int>("wert");
    QTest::addColumn<double>("xF");
    QTest::addColumn<double>("yF");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("schrift");
    const double x1280 = 1280.0 / 1920, y1024 = 1024.0 / 1090;
    // Position: 16 × 1280/1920 = 10.67, which rounds to 11. The font size also draws on the height
    // factor (about 0.94) and comes out larger at 13.
    QTest::newRow("1280x1024: font 16 -> 13") << 16 << x1280 << y1024 << 11 << 13;
    // With factor 0.5, 3 → 1.5 → 2, 5 → 2.5 → 2 and 7 → 3.5 → 4. Halves go to the even neighbour,
    // not always up.
    QTest::newRow("half width: 3 -> 2 (tie to even)") << 3 << 0.5 << 0.5 << 2 << 2;
    QTest::newRow("half width: 5 -> 2 (tie to even)") << 5 << 0.5 << 0.5 << 2 << 2;
    QTest::newRow("half width: 7 -> 4 (tie to even)") << 7 << 0.5 << 0.5 << 4 << 4;
    QTest::newRow("design size unchanged") << 1755 << 1.0 << 1.0 << 1755 << 1755;
}

void TestBildschirmskalierung::schriftUndPosition() {
    QFETCH(int, wert);
    QFETCH(double, xF);
    QFETCH(double, yF);
    QFETCH(int, position);
    QFETCH(int, schrift);
    QCOMPARE(Velmor::skaliere(wert, xF), position);
    QCOMPARE(Velmor::skaliereSchrift(wert, xF, yF), schrift);
}

void TestBildschirmskalierung::mausGeschwindigkeit() {
    std::atomic<bool> schliesst{false};
    TMausGeschwindigkeit m;
    m.abtasten({100, 50}, schliesst);
    m.abtasten({90, 58}, schliesst);
    // The deltas are magnitudes: x goes 100 → 90 and gives 10, y goes 50 → 58 and gives 8.
    QCOMPARE(m.MausDX, 10);
    QCOMPARE(m.MausDY, 8);
    QCOMPARE(QPoint(m.letztePosX, m.letztePosY), QPoint(90, 58));
    // While the program closes the sampler keeps its last values.
    schliesst = true;
    // Once closing is flagged, a sample changes neither the deltas nor the stored last position.
    m.abtasten({500, 500}, schliesst);
    QCOMPARE(m.MausDX, 10);
    QCOMPARE(QPoint(m.letztePosX, m.letztePosY), QPoint(90, 58));
}

QTEST_GUILESS_MAIN(TestBildschirmskalierung)
#include "tst_bildschirmskalierung.moc"
