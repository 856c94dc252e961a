/*
 * Checks that Velmor::rundeGerade sends exact halves to the even neighbour on both signs, and
 * rounds values just off the half to the nearest whole number.
 */
#include "common/core/Rundung.h"

#include <QtTest>

class TestRundung : public QObject {
    Q_OBJECT
private slots:
    void tiesToEven_data() {
        QTest::addColumn<double>("wert");
        QTest::addColumn<long long>("erwartet");
        // The rows for 1.5 and 2.5 both expect 2, where rounding halves upwards would give 2 and
        // 3.
        QTest::newRow("1.5 up to 2") << 1.5 << 2LL;
        QTest::newRow("2.5 down to 2") << 2.5 << 2LL;
        QTest::newRow("22.5 down to 22") << 22.5 << 22LL;
        QTest::newRow("23.5 up to 24") << 23.5 << 24LL;
        QTest::newRow("-2.5 to -2") << -2.5 << -2LL;
        QTest::newRow("-3.5 to -4") << -3.5 << -4LL;
        // 2.4999 and 2.51 lie just either side of a half, so they take the plain nearest value,
        // not the tie rule.
        QTest::newRow("2.4999 to 2") << 2.4999 << 2LL;
        QTest::newRow("2.51 to 3") << 2.51 << 3LL;
    }
    void tiesToEven() {
        QFETCH(double, wert);
        QFETCH(long long, erwartet);
        QCOMPARE(Velmor::rundeGerade(wert), erwartet);
    }
};

QTEST_GUILESS_MAIN(TestRundung)
#include "tst_rundung.moc"
