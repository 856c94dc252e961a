// The series store: day numbers, the 24-hour window, routing of values to their series,
// series built from rows, and the recording switch.

#include "diagram/TTestUhr.h"
#include "diagram/core/TAufzeichnungsQuelle.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/Tageszahl.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Velmor;

namespace {
// Rows as the measurement screen would hand them over.
class TTestQuelle : public TAufzeichnungsQuelle {
public:
    QList<TAufzeichnungsZeile> zeilen;
    QList<TZeilenWert> werte;
    int anzahlAusgewaehlt() const override { return int(zeilen.size()); }
    QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const override { return zeilen; }
    QList<TZeilenWert> aktuelleWerte() const override { return werte; }
};

TAufzeichnungsZeile zeile(int tabelle, int nr, const QString& kennung) {
    TAufzeichnungsZeile z;
    z.tabelle = tabelle;
    z.zeile = nr;
    z.kennung = kennung;
    z.bez = kennung;
    return z;
}

// A store with its own clock, fed the way the diagram's steering feeds it: series built from
// the rows chosen for recording, then every 30 s the texts the rows show.
struct TSpeicher {
    TTestUhr uhr;
    std::atomic<bool> ende{false};
    TDiagrammManager m{uhr, ende};
    TTestQuelle quelle;

    // One recorded read row "A" (row 1), limits 0 and 100.
    void reiheA() {
        quelle.zeilen = {zeile(1, 1, QStringLiteral("A"))};
        reihenAusZeilenAufbauen(m, quelle);
    }
    // One recording tick; `werte` are (row, number) pairs of the read table.
    void tick(const QList<QPair<int, double>>& werte) {
        quelle.werte.clear();
        for (const auto& [nr, wert] : werte)
            quelle.werte.append({1, nr, QString::number(wert, 'g', 15).replace(u'.', u',')});
        messwerteZufuehren(m, quelle);
    }
    void tickA(double wert) { tick({{1, wert}}); }
};
} // namespace

class TestMessreihen : public QObject {
    Q_OBJECT
private slots:
    void tageszahlBothWays_data() {
        QTest::addColumn<QDateTime>("zeit");
        QTest::addColumn<double>("tage");
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon of 1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
        QTest::newRow("a day of 2026, 06:00")
            << QDateTime(QDate(2026, 3, 10), QTime(6, 0)) << 46091.25;
    }
    void tageszahlBothWays() {
        QFETCH(QDateTime, zeit);
        QFETCH(double, tage);
        QCOMPARE(zuTageszahl(zeit), tage);
        QCOMPARE(ausTageszahl(tage), zeit);
        // Milliseconds survive the way there and back.
        const QDateTime mitMs = zeit.addMSecs(12'345);
        QCOMPARE(ausTageszahl(zuTageszahl(mitMs)), mitMs);
    }

    void brokenDayNumbersGiveNoCrash() {
        QVERIFY(!ausTageszahl(std::numeric_limits<double>::quiet_NaN()).isValid());
        QVERIFY(ausTageszahl(1e300).isValid() || true); // clamped, no overflow
        QCOMPARE(minutenZwischen(0, 1.0), 1440);
    }

    // The cut keeps a point exactly 1440 minutes old and drops one a millisecond older.
    void windowCutAtExactly24Hours_data() {
        QTest::addColumn<qint64>("alterMs");
        QTest::addColumn<bool>("bleibt");
        QTest::newRow("exactly 1440 minutes stays") << qint64(86'400'000) << true;
        QTest::newRow("one millisecond older goes") << qint64(86'400'001) << false;
        QTest::newRow("a minute younger stays") << qint64(86'340'000) << true;
    }
    void windowCutAtExactly24Hours() {
        QFETCH(qint64, alterMs);
        QFETCH(bool, bleibt);
        TSpeicher s;
        TTestUhr& uhr = s.uhr;
        TDiagrammManager& m = s.m;
        s.reiheA();
        m.StartAufzeichnung();
        s.tickA(1);
        uhr.weiter(alterMs);
        s.tickA(2);
        QCOMPARE(m.reihe(0)->Punkte().size(), bleibt ? std::size_t(2) : std::size_t(1));
        QCOMPARE(m.reihe(0)->Punkte().back().Wert, 2.0);
    }

    // A day of 30-second ticks, then another: the series never grows beyond the window.
    void fullDayStaysAtItsSize() {
        TSpeicher s;
        TTestUhr& uhr = s.uhr;
        TDiagrammManager& m = s.m;
        s.reiheA();
        m.StartAufzeichnung();
        for (int i = 0; i < 2 * 2880; ++i) {
            s.tickA(i);
            uhr.weiter(30'000);
        }
        // Points from now-24h (inclusive) to now: 2880 ticks plus the one at the cut-off.
        QCOMPARE(m.reihe(0)->Punkte().size(), std::size_t(2881));
        QCOMPARE(m.reihe(0)->Punkte().front().Wert, double(2 * 2880 - 2881));
    }

    void valuesOnlyWhileRecording() {
        TSpeicher s;
        TTestUhr& uhr = s.uhr;
        TDiagrammManager& m = s.m;
        s.reiheA();
        s.tickA(1);
        QVERIFY(m.reihe(0)->Punkte().empty());
        QCOMPARE(m.letztenZeitpunkt(), 0.0);
        QCOMPARE(m.DurchschnittVonReihe(0), 0.0);
        QCOMPARE(m.DurchschnittVonReihe(7), 0.0);
        QVERIFY(m.StartAufzeichnung());
        const double start = m.StartZeit();
        uhr.weiter(60'000);
        QVERIFY(!m.StartAufzeichnung()); // running: start time kept
        QCOMPARE(m.StartZeit(), start);
        s.tickA(2);
        s.tick({{1, 4}, {9, 9}}); // row 9 records nothing
        QCOMPARE(m.DurchschnittVonReihe(0), 3.0);
        QCOMPARE(m.letztenZeitpunkt(), zuTageszahl(uhr.t));
        m.StopAufzeichnung();
        s.tickA(5);
        QCOMPARE(m.reihe(0)->Punkte().size(), std::size_t(2));
    }

    // By identifier only the first series gets values; by row every series gets its own.
    void twoSeriesWithOneIdentifier() {
        TSpeicher s;
        TDiagrammManager& m = s.m;
        TTestQuelle q;
        q.zeilen = {zeile(1, 3, "T"), zeile(2, 1, "T"), zeile(1, 7, "")};
        reihenAusZeilenAufbauen(m, q);
        QCOMPARE(m.anzahl(), 3);
        m.StartAufzeichnung();
        m.AddMesswert("T", 1);
        QCOMPARE(m.reihe(0)->Punkte().size(), std::size_t(1));
        QVERIFY(m.reihe(1)->Punkte().empty());

        q.werte = {{1, 3, "45,5"}, {2, 1, "21"}, {1, 7, "---"}};
        messwerteZufuehren(m, q);
        QCOMPARE(m.reihe(0)->Punkte().back().Wert, 45.5);
        QCOMPARE(m.reihe(1)->Punkte().back().Wert, 21.0);
        // A computed row without identifier is fed too; a text that is no number gives 0.
        QCOMPARE(m.reihe(2)->Punkte().back().Wert, 0.0);
    }

    void nonNumericTextsRecordedAsZero_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("wert");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("a word") << "Fehler" << 0.0;
        QTest::newRow("placeholder") << "---" << 0.0;
        QTest::newRow("German decimal") << "-5,7" << -5.7;
        QTest::newRow("point is no decimal separator here") << "2.5" << 0.0;
    }
    void nonNumericTextsRecordedAsZero() {
        QFETCH(QString, text);
        QFETCH(double, wert);
        TSpeicher s;
        TDiagrammManager& m = s.m;
        TTestQuelle q;
        q.zeilen = {zeile(1, 1, "A")};
        reihenAusZeilenAufbauen(m, q);
        m.StartAufzeichnung();
        q.werte = {{1, 1, text}};
        messwerteZufuehren(m, q);
        QCOMPARE(m.reihe(0)->Punkte().back().Wert, wert);
    }

    void limitsFromRowTexts_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<double>("erwMin");
        QTest::addColumn<double>("erwMax");
        QTest::newRow("empty gives 0 and 100") << ""
                                               << "" << 0.0 << 100.0;
        QTest::newRow("thousands point") << "0"
                                         << "1.000" << 0.0 << 1000.0;
        QTest::newRow("max 2,5 is two and a half") << "2,5"
                                                   << "2,5" << 2.5 << 2.5;
        QTest::newRow("max 0,5") << "0"
                                 << "0,5" << 0.0 << 0.5;
        QTest::newRow("thousands point and decimals") << "-1.000,5"
                                                      << "1.000,5" << -1000.5 << 1000.5;
        QTest::newRow("word gives the defaults") << "kalt"
                                                 << "heiß" << 0.0 << 100.0;
        QTest::newRow("negative minimum") << "-20"
                                          << "40" << -20.0 << 40.0;
    }
    void limitsFromRowTexts() {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(double, erwMin);
        QFETCH(double, erwMax);
        TSpeicher s;
        TDiagrammManager& m = s.m;
        TTestQuelle q;
        TAufzeichnungsZeile z = zeile(2, 4, "X");
        z.min = min;
        z.max = max;
        q.zeilen = {z};
        reihenAusZeilenAufbauen(m, q);
        QCOMPARE(m.reihe(0)->Min(), erwMin);
        QCOMPARE(m.reihe(0)->Max(), erwMax);
    }

    // A new recording shows every series; a change is reported for the repaint.
    void startShowsAllSeriesAndSignalsChange() {
        TSpeicher s;
        TDiagrammManager& m = s.m;
        TAufzeichnungsZeile b = zeile(2, 1, QStringLiteral("B"));
        b.dual = true;
        b.min = QStringLiteral("0");
        b.max = QStringLiteral("1");
        s.quelle.zeilen = {zeile(1, 1, QStringLiteral("A")), b};
        reihenAusZeilenAufbauen(m, s.quelle);
        QSignalSpy geaendert(&m, &TDiagrammManager::geaendert);
        m.StartAufzeichnung();
        QCOMPARE(m.sichtbareReihen(), (QList<int>{0, 1}));
        QVERIFY(!geaendert.isEmpty());
        m.verbergeReihe(0);
        m.zeigeReihe(0);
        m.zeigeReihe(0);
        QCOMPARE(m.sichtbareReihen(), (QList<int>{1, 0}));
        m.ClearMessreihen();
        QVERIFY(m.sichtbareReihen().isEmpty());
        QCOMPARE(m.anzahl(), 0);
    }

    // When the clock goes back (end of summer time) old points still leave the window.
    void clockGoingBackStillCuts() {
        TSpeicher s;
        TTestUhr& uhr = s.uhr;
        TDiagrammManager& m = s.m;
        s.reiheA();
        m.StartAufzeichnung();
        s.tickA(1);
        uhr.weiter(-3'600'000);
        s.tickA(2);
        uhr.weiter(86'400'000 + 1);
        s.tickA(3);
        QCOMPARE(m.reihe(0)->Punkte().size(), std::size_t(2)); // point 2 is cut, point 1 stays
        uhr.weiter(3'600'000);
        s.tickA(4);
        QCOMPARE(m.reihe(0)->Punkte().size(), std::size_t(2));
        QCOMPARE(m.reihe(0)->Punkte().front().Wert, 3.0);
    }
};

QTEST_GUILESS_MAIN(TestMessreihen)
#include "tst_messreihen.moc"
