// The diagram data file: exact bytes, round trip with German decimals, unequal series,
// broken files, the save name and the hours of the automatic save.

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/Tageszahl.h"

#include <QtTest>

using namespace TDiagrammDatei;

namespace {
// uhr and ende are declared before m, so both are already constructed when m is given them.
struct TSpeicher {
    TTestUhr uhr{QDateTime(QDate(2025, 1, 31), QTime(14, 0, 5))};
    std::atomic<bool> ende{false};
    TDiagrammManager m{uhr, ende};
};
} // namespace

class TestDiagrammDatei : public QObject {
    Q_OBJECT
private slots:
    // Two series are recorded twice, 30 s apart. The colour callback gives 7 to PUMPE and 3 to all
    // others. The expected bytes show the header, the Farben line, comma decimals and CRLF line
    // ends.
    void writesTheFormatByteForByte() {
        TSpeicher s;
        s.m.AddMessreihe("T_VORLAUF", "Vorlauftemperatur", "°C", "", 0, false, 10, 70, 0);
        s.m.AddMessreihe("PUMPE", "Pumpe", "", "", 0, true, 0, 1, 0);
        s.m.StartAufzeichnung();
        s.m.AddMesswert("T_VORLAUF", 35.5);
        s.m.AddMesswert("PUMPE", 1);
        // Moving the test clock puts the second pair of values at 14:00:35.
        s.uhr.weiter(30'000);
        s.m.AddMesswert("T_VORLAUF", 35.6);
        s.m.AddMesswert("PUMPE", 1);
        const QByteArray b =
            schreiben(s.m, [](const TMessreihe& r) { return r.Kennung() == "PUMPE" ? 7 : 3; });
        QCOMPARE(b, QByteArray("Zeitpunkt;Vorlauftemperatur;Pumpe\r\n"
                               "Farben;3;7\r\n"
                               "31.01.2025, 14:00:05;35,5;1\r\n"
                               "31.01.2025, 14:00:35;35,6;1\r\n"));
        // Reading the bytes back must restore each series' name, colour index, points and time,
        // the last through the day number.
        const TInhalt i = lesen(b);
        QCOMPARE(i.reihen.size(), 2);
        QCOMPARE(i.reihen[0].bez, QStringLiteral("Vorlauftemperatur"));
        QCOMPARE(i.reihen[1].farbIndex, 7);
        QCOMPARE(i.reihen[0].punkte.size(), 2);
        QCOMPARE(i.reihen[0].punkte[1].second, 35.6);
        QCOMPARE(Velmor::ausTageszahl(i.reihen[0].punkte[1].first),
                 QDateTime(QDate(2025, 1, 31), QTime(14, 0, 35)));
        QVERIFY(i.hinweise.isEmpty());
    }

    // A series that started later: the time column comes from a series that has the point;
    // a ";" in a designation does not shift the columns; Windows-1252 umlauts survive.
    void unequalSeriesAndOddDesignations() {
        TSpeicher s;
        // Both series have an empty Kennung. The ";" inside the first designation would otherwise
        // split the header into an extra column.
        s.m.AddMessreihe("", "Kurz; knapp", "", "", 0, false, 0, 1, 0);
        s.m.AddMessreihe("", "Außentemperatur", "", "", 0, false, 0, 1, 0);
        s.m.StartAufzeichnung();
        s.m.AddMesswert("", -5.7); // only the first series gets it
        // Points go straight into the second series at start and start + 30 s, so only it has the
        // 14:00:35 row.
        s.m.reihe(1)->AddPunkt(Velmor::zuTageszahl(s.uhr.t), 1);
        s.m.reihe(1)->AddPunkt(Velmor::zuTageszahl(s.uhr.t.addSecs(30)), 2);
        // With an empty colour callback the Farben line holds -1 for each series.
        const QByteArray b = schreiben(s.m, {});
        QVERIFY(b.contains("Zeitpunkt;Kurz, knapp;Au\xdf"
                           "entemperatur\r\nFarben;-1;-1\r\n"));
        // The first series has no point at 14:00:35, so its cell stays empty rather than repeating
        // a value.
        QVERIFY(b.endsWith("31.01.2025, 14:00:35;;2\r\n"));
        const TInhalt i = lesen(b);
        // The designation comes back with "," in place of ";", exactly as it was written.
        QCOMPARE(i.reihen[0].bez, QStringLiteral("Kurz, knapp"));
        QCOMPARE(i.reihen[1].bez, QStringLiteral("Außentemperatur"));
        QCOMPARE(i.reihen[0].punkte.size(), 1);
        QCOMPARE(i.reihen[0].punkte[0].second, -5.7);
        QCOMPARE(i.reihen[1].punkte.size(), 2);
    }

    // The columns are the raw bytes, the series count, the point count summed over all series, and
    // a piece of text that some note must contain. An empty text means there must be no notes at
    // all.
    void brokenFilesNameTheLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("reihen");
        QTest::addColumn<int>("punkte");
        QTest::addColumn<QString>("hinweis");
        QTest::newRow("two lines only")
            << QByteArray("Zeitpunkt;A\r\nFarben;1\r\n") << 0 << 0 << QString();
        QTest::newRow("broken date")
            << QByteArray("Zeitpunkt;A\r\nFarben;1\r\n99.99.2025, 14:00:05;1\r\n"
                          "31.01.2025, 14:00:05;2\r\n")
            << 1 << 1 << QStringLiteral("Zeile 3: Zeitpunkt");
        // The unreadable "zwei" still gives a point, and the note names its line and column.
        QTest::newRow("broken number read as 0")
            << QByteArray("Zeitpunkt;A\r\nFarben;x\r\n31.01.2025, 14:00:05;zwei\r\n") << 1 << 1
            << QStringLiteral("Zeile 3, Spalte 2");
        // "1.000" is noted as a bad number, while "-12,5" is read normally. Both cells still count
        // as points.
        QTest::newRow("a thousands point is no German number")
            << QByteArray("Zeitpunkt;A;B\r\nFarben;1;1\r\n31.01.2025, 14:00:05;1.000;-12,5\r\n")
            << 2 << 2 << QStringLiteral("Zeile 3, Spalte 2: \"1.000\"");
        QTest::newRow("more cells than the header")
            << QByteArray("Zeitpunkt;A\r\nFarben;1\r\n31.01.2025, 14:00:05;1;2;3\r\n") << 1 << 1
            << QStringLiteral("Zeile 3: mehr Werte");
        // With the colour line empty, both series still exist. A date without a comma is accepted,
        // and the empty trailing cell adds no point and no note.
        QTest::newRow("no colour line cells")
            << QByteArray("Zeitpunkt;A;B\r\n\r\n31.01.2025 14:00:05;1;\r\n") << 2 << 1 << QString();
        // The length 10 is given explicitly, because the leading zero byte would otherwise end the
        // array.
        QTest::newRow("binary garbage")
            << QByteArray("\0\xff;\n\n\n;;;;\n", 10) << 1 << 0 << QStringLiteral("Zeile 4");
    }
    void brokenFilesNameTheLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, reihen);
        QFETCH(int, punkte);
        QFETCH(QString, hinweis);
        const TInhalt i = lesen(bytes);
        QCOMPARE(i.reihen.size(), reihen);
        int n = 0;
        for (const TReihe& r : i.reihen)
            n += int(r.punkte.size());
        QCOMPARE(n, punkte);
        if (hinweis.isEmpty())
            QVERIFY(i.hinweise.isEmpty());
        else
            QVERIFY2(i.hinweise.join('|').contains(hinweis), qPrintable(i.hinweise.join('|')));
    }

    void automaticSaveHours_data() {
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<QString>("intervall");
        // uhrzeit is the first hour, intervall is the repeat in hours or "--" for none, and "ni"
        // means never.
        QTest::addColumn<QList<int>>("stunden");
        QTest::newRow("06 every 4 hours") << "06"
                                          << "4" << QList<int>{6, 10, 14, 18, 22};
        QTest::newRow("06 without repetition") << "06"
                                               << "--" << QList<int>{6};
        // From 20, the next hour would be 26, which lies past midnight and is not taken.
        QTest::newRow("20 every 6: no wrap past midnight") << "20"
                                                           << "6" << QList<int>{20};
        QTest::newRow("00 every 8") << "00"
                                    << "8" << QList<int>{0, 8, 16};
        QTest::newRow("never") << "ni"
                               << "1" << QList<int>{};
    }
    void automaticSaveHours() {
        QFETCH(QString, uhrzeit);
        QFETCH(QString, intervall);
        QFETCH(QList<int>, stunden);
        QList<int> faellig;
        // Every full hour of the day is tried, and the hours found due must equal the expected
        // list.
        for (int h = 0; h < 24; ++h)
            if (automatischFaellig(QTime(h, 0, 0), uhrzeit, intervall))
                faellig.append(h);
        QCOMPARE(faellig, stunden);
        // Still due late in the first minute (the UI thread may have been busy), not after.
        if (!stunden.isEmpty()) {
            // The first due hour stays due until hh:00:59, and is no longer due at hh:01:00.
            QVERIFY(automatischFaellig(QTime(stunden[0], 0, 59), uhrzeit, intervall));
            QVERIFY(!automatischFaellig(QTime(stunden[0], 1, 0), uhrzeit, intervall));
        }
    }

    void saveName() {
        // The name is made of the prefix, "Export", the date as yyyy-MM-dd, a comma and the time
        // as hhmm.
        QCOMPARE(speicherName("01-Wärmepumpe, ", QDateTime(QDate(2025, 1, 31), QTime(14, 0))),
                 QStringLiteral("01-Wärmepumpe, Export 2025-01-31, 1400.csv"));
    }
};

QTEST_GUILESS_MAIN(TestDiagrammDatei)
#include "tst_diagrammdatei.moc"
