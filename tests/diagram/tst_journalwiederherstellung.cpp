// The journal beside the series store: ticks of a recording go to the journal, and the
// next program run with the same series gets the last 24 hours back, with the time it was
// off as a gap; a fresh start by the operator or other series get nothing back.
#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TJournal.h"
#include "diagram/core/TJournalDatei.h"
#include "diagram/core/Tageszahl.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {
struct TProgrammLauf {
    TTestUhr& uhr;
    std::atomic<bool> closing{false};
    TDiagrammManager manager{uhr, closing};
    TJournal journal{manager, uhr};
    QStringList meldungen;

    TProgrammLauf(TTestUhr& u, const QString& pfad, const QStringList& kennungen,
                  bool neuAngefangen = false)
        : uhr(u) {
        QObject::connect(&journal, &TJournal::meldung,
                         [this](const QString& t) { meldungen << t; });
        QObject::connect(&manager, &TDiagrammManager::aufzeichnungGestartet, &journal,
                         &TJournal::aufzeichnungGestartet);
        journal.oeffnen(pfad);
        for (const QString& k : kennungen)
            manager.AddMessreihe(k, QStringLiteral("Bez ") + k, QStringLiteral("°C"), QString(),
                                 0xFF, false, 0, 100, 0);
        journal.reihenAufgebaut(neuAngefangen);
        manager.StartAufzeichnung();
        journal.abwarten();
    }
    // One tick of the recording timer: every series gets a value, the journal the tick.
    void takt(double wert) {
        uhr.weiter(30'000);
        for (int i = 0; i < manager.anzahl(); ++i)
            manager.AddMesswert(manager.reihe(i)->Kennung(), wert + i);
        journal.taktAufgezeichnet();
    }
};

qint64 ms(double tageszahl) {
    return Velmor::tageszahlInMs(tageszahl);
}
} // namespace

class TestJournalWiederherstellung : public QObject {
    Q_OBJECT
private slots:
    void restartBringsBackTheLastDayWithTheOffTimeAsAGap() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("01-Wärmepumpe, Journal.sqlite"));
        TTestUhr uhr;
        const double beginn = Velmor::zuTageszahl(uhr.t);
        {
            TProgrammLauf lauf(uhr, pfad, {"T_AUSSEN", "T_VORLAUF"});
            for (int t = 0; t < 10; ++t)
                lauf.takt(t);
        }
        uhr.weiter(2 * 3'600'000); // the PC was off for two hours

        TProgrammLauf lauf(uhr, pfad, {"T_AUSSEN", "T_VORLAUF"});
        QVERIFY(lauf.meldungen.isEmpty());
        const double neuerStart = Velmor::zuTageszahl(uhr.t);
        lauf.takt(100);
        const TMessreihe& r = *lauf.manager.reihe(1);
        QCOMPARE(r.Punkte().size(), std::size_t(11));
        QCOMPARE(r.Punkte()[9].Wert, 10.0);
        QCOMPARE(r.Punkte()[10].Wert, 101.0);
        // The first live point begins a new stretch: no line across the two hours.
        QCOMPARE(r.Abschnitte().size(), std::size_t(1));
        QCOMPARE(ms(r.Abschnitte().front()), ms(r.Punkte()[10].Zeitpunkt));
        QVERIFY(ms(r.Punkte()[10].Zeitpunkt) - ms(r.Punkte()[9].Zeitpunkt) > 7'000'000);
        // The start time tells where the curves begin.
        QCOMPARE(ms(lauf.manager.StartZeit()), ms(beginn) + 30'000);
        QVERIFY(ms(lauf.manager.StartZeit()) < ms(neuerStart));
    }

    void freshStartOrOtherSeriesGetNothingBack_data() {
        QTest::addColumn<QStringList>("kennungen");
        QTest::addColumn<bool>("neuAngefangen");
        QTest::newRow("neu angefangen") << QStringList{"A", "B"} << true;
        QTest::newRow("andere Reihen") << QStringList{"A", "C"} << false;
        QTest::newRow("eine Reihe weniger") << QStringList{"A"} << false;
    }
    void freshStartOrOtherSeriesGetNothingBack() {
        QFETCH(QStringList, kennungen);
        QFETCH(bool, neuAngefangen);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        TTestUhr uhr;
        {
            TProgrammLauf lauf(uhr, pfad, {"A", "B"});
            for (int t = 0; t < 5; ++t)
                lauf.takt(t);
        }
        uhr.weiter(60'000);
        TProgrammLauf lauf(uhr, pfad, kennungen, neuAngefangen);
        QVERIFY(lauf.manager.reihe(0)->Punkte().empty());
        // The journal keeps the old series: the next run with them gets them back.
        lauf.takt(50);
        lauf.journal.abwarten();
    }

    void pointsOlderThan24HoursStayInTheJournalOnly() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        TTestUhr uhr;
        {
            TProgrammLauf lauf(uhr, pfad, {"A"});
            for (int t = 0; t < 4; ++t) {
                lauf.takt(t);
                uhr.weiter(10 * 3'600'000); // a tick every ten hours
            }
        }
        TProgrammLauf lauf(uhr, pfad, {"A"});
        // Ticks at 0:30, 10:30, 20:30, 30:30 after the start; now is 40:30: the last two.
        QCOMPARE(lauf.manager.reihe(0)->Punkte().size(), std::size_t(2));
        QCOMPARE(lauf.manager.reihe(0)->Punkte().front().Wert, 2.0);
    }

    void damagedJournalIsSaidOnceAndRecordingGoesOn() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, '\x01'));
        }
        TTestUhr uhr;
        TProgrammLauf lauf(uhr, pfad, {"A"});
        lauf.takt(1);
        lauf.takt(2);
        lauf.journal.abwarten();
        QCOMPARE(lauf.meldungen.size(), 1);
        QVERIFY(lauf.meldungen[0].contains(QStringLiteral("beschädigt")));
        QCOMPARE(lauf.manager.reihe(0)->Punkte().size(), std::size_t(2));
        const QStringList dateien = QDir(ordner.path()).entryList(QDir::Files);
        QVERIFY(dateien.filter(QStringLiteral("beschädigt")).size() == 1);
        QVERIFY(dateien.contains(QStringLiteral("j.sqlite")));
    }

    void secondProgramRecordsInMemoryWithOneMessage() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        TTestUhr uhr;
        TProgrammLauf erster(uhr, pfad, {"A"});
        TProgrammLauf zweiter(uhr, pfad, {"A"});
        for (int t = 0; t < 3; ++t) {
            erster.takt(t);
            zweiter.takt(t);
        }
        zweiter.journal.abwarten();
        erster.journal.abwarten();
        QVERIFY(erster.meldungen.isEmpty());
        QCOMPARE(zweiter.meldungen.size(), 1);
        QVERIFY(zweiter.meldungen[0].contains(QStringLiteral("Speicher")));
        QCOMPARE(zweiter.manager.reihe(0)->Punkte().size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestJournalWiederherstellung)
#include "tst_journalwiederherstellung.moc"
