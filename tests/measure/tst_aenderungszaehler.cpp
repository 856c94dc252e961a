/*
 * Tests a counter that watches one chosen row's polled values and counts how often a comparison
 * with a fixed value, or with the previous reading, becomes true. Each test sets the row, the
 * comparison sign and the reference value, calls starten, then feeds readings through zeileGelesen
 * together with the value shown before them, and reads the count from ereignisse. The counter
 * takes a callable for the current time, so the hand-moved clock below can drive the 24-hour limit
 * without waiting. folgen_data supplies a table of comparisons and reading sequences for folgen.
 */
#include "measure/core/TAenderungsZaehler.h"

#include <QtTest>

namespace {
// A clock the test moves by hand.
struct TTestUhr {
    // A fixed start makes every elapsed time in the tests exact.
    QDateTime jetzt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0));
    TÄnderungsZähler::TUhr uhr() {
        // The lambda captures this, so the struct must outlive any counter given this clock; a
        // change to jetzt is seen at the next call.
        return [this] { return jetzt; };
    }
};
} // namespace

class tst_aenderungszaehler : public QObject {
    Q_OBJECT
private slots:
    void folgen_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QStringList>("werte");
        QTest::addColumn<int>("erwartet");
        // This marker text, used as the reference value, makes the counter compare each reading
        // with the one shown before it.
        const QString vw = TÄnderungsZähler::vorherigerWert();
        // Each episode counts once; a fall re-arms ">".
        QTest::newRow("> vorher 1,2,3,2,3")
            << ">" << vw << QStringList{"1", "2", "3", "2", "3"} << 2;
        // 20 equals the fixed value: neither counts nor re-arms.
        QTest::newRow("> 20: 19,21,22,20,21")
            << ">"
            << "20" << QStringList{"19", "21", "22", "20", "21"} << 1;
        // 0 equals 0 and counts 1, the second 0 stays in the same episode, 1 ends it, and the last
        // 0 counts 2.
        QTest::newRow("= 0: 0,0,1,0") << "="
                                      << "0" << QStringList{"0", "0", "1", "0"} << 2;
        // 4<5 counts 1; 4 against 4 neither counts nor re-arms; 3<4 is still the same episode; 6
        // re-arms; 2<6 counts 2.
        QTest::newRow("< vorher 5,4,4,3,6,2")
            << "<" << vw << QStringList{"5", "4", "4", "3", "6", "2"} << 2;
        // A comma is read as the decimal separator: 20,5 counts, 19,9 re-arms, 20,1 counts again.
        QTest::newRow("German decimals")
            << ">"
            << "20" << QStringList{"19,5", "20,5", "19,9", "20,1"} << 2;
        // starten still succeeds with no comparison sign, since folgen verifies it for every row.
        QTest::newRow("empty op counts nothing") << "" << vw << QStringList{"1", "2", "3"} << 0;
        // A garbage text skips that poll only.
        QTest::newRow("non-number skipped")
            << ">"
            << "20" << QStringList{"21", "Fehler", "19", "", "21"} << 2;
    }
    void folgen() {
        QFETCH(QString, op);
        QFETCH(QString, vorher);
        QFETCH(QStringList, werte);
        QFETCH(int, erwartet);
        TÄnderungsZähler z;
        z.setReihe(QStringLiteral("Vorlauf"));
        z.setVergleich(op);
        z.setVorher(vorher);
        QVERIFY(z.starten());
        // The row shows the previous value until the new one is applied, as on screen.
        QString angezeigt;
        for (const QString& w : werte) {
            QVERIFY(z.zeileGelesen(QStringLiteral("Vorlauf"), w, angezeigt));
            // Assigned after the call, so each call sees the reading fed before it; the first sees
            // an empty text.
            angezeigt = w;
        }
        QCOMPARE(z.ereignisse(), erwartet);
    }

    // zeileGelesen returns false before starten and for any other row, and true only for the
    // chosen row while counting.
    void nurDieGewaehlteReiheUndNurBeimZaehlen() {
        TÄnderungsZähler z;
        z.setReihe(QStringLiteral("Vorlauf"));
        QVERIFY(
            !z.zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("2"), QStringLiteral("1")));
        QVERIFY(z.starten());
        QVERIFY(
            !z.zeileGelesen(QStringLiteral("Rücklauf"), QStringLiteral("2"), QStringLiteral("1")));
        QCOMPARE(z.ereignisse(), 0);
        QVERIFY(
            z.zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("2"), QStringLiteral("1")));
        QCOMPARE(z.ereignisse(), 1);
        // aktWert holds the last reading passed in.
        QCOMPARE(z.aktWert(), QStringLiteral("2"));
        // Stopping keeps the count; a new start clears it.
        z.stoppen();
        QVERIFY(
            !z.zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("3"), QStringLiteral("1")));
        QCOMPARE(z.ereignisse(), 1);
        QVERIFY(z.starten());
        QCOMPARE(z.ereignisse(), 0);
        z.zeileGelesen(QStringLiteral("Vorlauf"), QStringLiteral("3"), QStringLiteral("1"));
        // reset clears the count and also leaves the counter stopped.
        z.reset();
        QCOMPARE(z.ereignisse(), 0);
        QVERIFY(!z.zählt());
    }

    // An empty name and the placeholder text from auswählen both count as no row chosen.
    void startOhneReiheVerweigert_data() {
        QTest::addColumn<QString>("reihe");
        QTest::newRow("nichts") << QString();
        QTest::newRow("Auswählen...") << TÄnderungsZähler::auswählen();
    }
    void startOhneReiheVerweigert() {
        QFETCH(QString, reihe);
        TÄnderungsZähler z;
        z.setReihe(reihe);
        QVERIFY(!z.starten());
        QVERIFY(!z.zählt());
        // Even with the same name the reading is refused, because the counter never started.
        QVERIFY(!z.zeileGelesen(reihe, QStringLiteral("2"), QStringLiteral("1")));
    }

    // aktualisiereZeitDiff shows the time since starten as hh:mm:ss; 3600+2*60+3 seconds gives
    // 01:02:03.
    void vierundzwanzigStundenStopp() {
        TTestUhr uhr;
        TÄnderungsZähler z(uhr.uhr());
        z.setReihe(QStringLiteral("Verdichter"));
        z.setVorher(QStringLiteral("0"));
        QVERIFY(z.starten());
        QCOMPARE(z.aktualisiereZeitDiff(), QStringLiteral("00:00:00"));
        uhr.jetzt = uhr.jetzt.addSecs(3600 + 2 * 60 + 3);
        QCOMPARE(z.aktualisiereZeitDiff(), QStringLiteral("01:02:03"));
        z.zeileGelesen(QStringLiteral("Verdichter"), QStringLiteral("1"), QStringLiteral("0"));
        QCOMPARE(z.ereignisse(), 1);
        // Undoes the earlier step and adds a day, so the clock stands exactly 24 hours after the
        // start.
        uhr.jetzt = uhr.jetzt.addSecs(-(3600 + 2 * 60 + 3) + 24 * 3600);
        QCOMPARE(z.aktualisiereZeitDiff(), QStringLiteral("24:00:00"));
        QVERIFY(z.zählt());
        uhr.jetzt = uhr.jetzt.addSecs(1);
        // One second past the limit the display stays at 24:00:00, and after this call the counter
        // no longer counts.
        QCOMPARE(z.aktualisiereZeitDiff(), QStringLiteral("24:00:00"));
        QVERIFY(!z.zählt());
        QVERIFY(z.grenzeErreicht());
        // Further changes are not counted.
        z.zeileGelesen(QStringLiteral("Verdichter"), QStringLiteral("0"), QStringLiteral("0"));
        z.zeileGelesen(QStringLiteral("Verdichter"), QStringLiteral("1"), QStringLiteral("0"));
        QCOMPARE(z.ereignisse(), 1);
        // A new start begins a new day.
        QVERIFY(z.starten());
        // A new start clears the limit flag and measures time from the new start.
        QVERIFY(!z.grenzeErreicht());
        QCOMPARE(z.aktualisiereZeitDiff(), QStringLiteral("00:00:00"));
    }
};

// The counter needs no application object.
QTEST_APPLESS_MAIN(tst_aenderungszaehler)
#include "tst_aenderungszaehler.moc"
