// The recording journal against the real SQLite in temporary folders: the value blob, ticks
// written and read back, the last recording with its gaps, damaged and locked files, and
// the retention.
#include "diagram/core/TJournalDatei.h"
#include "diagram/core/TJournalEinstellung.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Fixed local start time shared by every test, so expected tick times can be written as kStartMs +
// tick × kTakt.
const QDateTime kStart(QDate(2026, 3, 10), QTime(8, 0));
const qint64 kStartMs = kStart.toMSecsSinceEpoch();
// Thirty seconds between ticks in milliseconds: tick 270 lies 8,100,000 ms, or 2 h 15 min, after
// the start.
constexpr qint64 kTakt = 30'000;

// Builds n series with identities K0, K1 and so on; a non-empty zusatz changes every name, which
// gives series that no journal run has recorded.
QList<TJournalReihe> reihen(int n, const QString& zusatz = QString()) {
    QList<TJournalReihe> r;
    for (int i = 0; i < n; ++i) {
        TJournalReihe j;
        j.kennung = QStringLiteral("K%1").arg(i);
        j.bez = QStringLiteral("Vorlauftemperatur %1%2").arg(i).arg(zusatz);
        j.einh = QStringLiteral("°C");
        j.farbe = 0x0000FF * i;
        // Every fifth series (index 4, 9, 14 …) is two-state, matching the 0/1 values that werte
        // gives those indices.
        j.dual = i % 5 == 4;
        j.min = -20;
        j.max = 80;
        r << j;
    }
    return r;
}

// Values of one tick for n series: two-state series alternate 0 and 1 with the tick's parity; the
// others are 20 + index + tick × 0.1, so series 1 at tick 274 is about 48.4.
std::vector<double> werte(int n, int takt) {
    std::vector<double> w;
    for (int i = 0; i < n; ++i)
        w.push_back((i % 5 == 4) ? double(takt % 2) : 20.0 + i + takt * 0.1);
    return w;
}

// Writes ticks von to von + anzahl − 1 at kTakt spacing; taktSchreiben yields a result that tests
// false when the write succeeded.
void schreibe(TJournalDatei& j, int n, int von, int anzahl, qint64 startMs = kStartMs) {
    for (int t = von; t < von + anzahl; ++t)
        QVERIFY(!j.taktSchreiben(startMs + t * kTakt, werte(n, t)));
}

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file
// compares equal to empty content.
QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // Each row sets an upper bound on the encoded size of a single value; short decimals must stay
    // small, while 1/3, subnormal-range, NaN, infinite and negative-zero values may take up to 9
    // bytes.
    void werteBlob_data() {
        QTest::addColumn<double>("wert");
        QTest::addColumn<int>("hoechstensBytes");
        QTest::newRow("null") << 0.0 << 1;
        QTest::newRow("zehntel") << 21.5 << 2;
        QTest::newRow("negativ") << -5.7 << 2;
        QTest::newRow("tausendstel") << 0.001 << 2;
        QTest::newRow("ganz gross") << 4294967295.0 << 6;
        QTest::newRow("drittel") << 1.0 / 3.0 << 9;
        QTest::newRow("winzig") << 1e-300 << 9;
        QTest::newRow("nan") << std::nan("") << 9;
        QTest::newRow("unendlich") << -std::numeric_limits<double>::infinity() << 9;
        QTest::newRow("negative null") << -0.0 << 9;
    }
    // Checks the size bound, then an exact round trip; NaN is checked with isnan because NaN never
    // equals itself, and signbit tells −0.0 apart from 0.0.
    void werteBlob() {
        QFETCH(double, wert);
        QFETCH(int, hoechstensBytes);
        const QByteArray blob = TJournalWerte::kodieren({wert});
        QVERIFY2(blob.size() <= hoechstensBytes, qPrintable(QString::number(blob.size())));
        const auto zurueck = TJournalWerte::dekodieren(blob);
        QVERIFY(zurueck && zurueck->size() == 1);
        const double z = zurueck->front();
        if (std::isnan(wert))
            QVERIFY(std::isnan(z));
        else
            QVERIFY(z == wert && std::signbit(z) == std::signbit(wert));
        // Cut off anywhere inside, the blob is refused, never read past its end.
        for (int n = 1; n < blob.size(); ++n) {
            const auto teil = TJournalWerte::dekodieren(blob.left(n));
            // A truncated blob counts as refused when it decodes to nothing or to an empty list.
            QVERIFY(!teil || teil->size() < 1);
        }
    }

    // The path holds an umlaut, a comma and spaces; the first journal lives in its own scope so it
    // is destroyed before the file is opened again.
    void tickRoundTripKeepsIdentityAndValues() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("01-Wärmepumpe, Journal.sqlite"));
        {
            TJournalDatei j;
            QVERIFY(!j.oeffnen(pfad));
            j.laufBeginnen(reihen(28), false);
            schreibe(j, 28, 0, 120);
        }
        TJournalDatei j;
        QVERIFY(!j.oeffnen(pfad));
        // A 24-hour window from the start covers all 120 ticks, which span one hour.
        const TJournalVerlauf v = j.zeitraum(kStartMs, kStartMs + 86'400'000);
        QCOMPARE(v.size(), 28);
        for (int i = 0; i < 28; ++i) {
            // The series description written by laufBeginnen must come back equal, field by field.
            QCOMPARE(v[i].reihe, reihen(28)[i]);
            QCOMPARE(v[i].zeiten.size(), std::size_t(120));
            // A single run without interruption has no gap marks.
            QVERIFY(v[i].abschnitte.empty());
            for (int t = 0; t < 120; ++t) {
                QCOMPARE(v[i].zeiten[std::size_t(t)], kStartMs + t * kTakt);
                QCOMPARE(v[i].werte[std::size_t(t)], werte(28, t)[std::size_t(i)]);
            }
        }
        // All ticks fall within the first hour, so only the start date has data.
        QCOMPARE(j.tageMitDaten(), QList<QDate>{kStart.date()});
    }

    // Runs A (same series), B (other series), C, D (same series as C, D after the program
    // was off): the last recording is C and D with a gap between them; B ends the search.
    void lastRecordingStopsAtOtherSeriesAndMarksGaps() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        TJournalDatei j;
        QVERIFY(!j.oeffnen(pfad));
        j.laufBeginnen(reihen(3), false);
        schreibe(j, 3, 0, 10);
        j.laufBeginnen(reihen(2), false);
        schreibe(j, 2, 10, 10);
        j.laufBeginnen(reihen(3), false);
        schreibe(j, 3, 20, 10);
        // Closing and reopening stands for a program restart before run D.
        j.schliessen();
        QVERIFY(!j.oeffnen(pfad));
        j.laufBeginnen(reihen(3), false);
        schreibe(j, 3, 270, 5); // two hours later

        const qint64 jetzt = kStartMs + 280 * kTakt;
        // Searching backwards from tick 280, run B's different series end the search, so C (ticks
        // 20–29) and D (270–274) make 15 ticks, with a gap mark where D begins.
        TJournalVerlauf v = j.letzteAufzeichnung(reihen(3), jetzt - 86'400'000, jetzt);
        QCOMPARE(v.size(), 3);
        QCOMPARE(v[0].zeiten.size(), std::size_t(15));
        QCOMPARE(v[0].zeiten.front(), kStartMs + 20 * kTakt);
        QCOMPARE(v[2].abschnitte, std::vector<qint64>{kStartMs + 270 * kTakt});
        QCOMPARE(v[1].werte.back(), werte(3, 274)[1]);

        // The window is 24 hours: older ticks of the same run stay out.
        v = j.letzteAufzeichnung(reihen(3), kStartMs + 25 * kTakt, jetzt);
        QCOMPARE(v[0].zeiten.size(), std::size_t(10));
        // Series the journal never saw: nothing.
        QVERIFY(j.letzteAufzeichnung(reihen(3, "x"), 0, jetzt).isEmpty());

        // A past day shows every series of the day once (run B recorded the first two of
        // them), each with a gap wherever its run changed or it was not recorded.
        v = j.zeitraum(kStartMs, kStartMs + 86'400'000);
        QCOMPARE(v.size(), 3);
        QCOMPARE(v[0].zeiten.size(), std::size_t(35));
        QCOMPARE(v[2].zeiten.size(), std::size_t(25));
        const auto takte = [](std::initializer_list<int> t) {
            std::vector<qint64> ms;
            for (int x : t)
                ms.push_back(kStartMs + x * kTakt);
            return ms;
        };
        // Gap marks sit at the first tick of each new stretch (10, 20, 270); the start of run A
        // gets none.
        QCOMPARE(v[0].abschnitte, takte({10, 20, 270}));
        // K2 skips B, so its first gap mark is at tick 20, where it appears again.
        QCOMPARE(v[2].abschnitte, takte({20, 270}));
    }

    // A run begun with the restart flag set ends the backward search, while a plain program start
    // joins the recording with a gap: ticks 10–13 plus 20–22 give 7, starting at tick 10.
    void operatorRestartIsTheLimitOfARestore() {
        QTemporaryDir ordner;
        TJournalDatei j;
        QVERIFY(!j.oeffnen(ordner.filePath(QStringLiteral("j.sqlite"))));
        j.laufBeginnen(reihen(2), false);
        schreibe(j, 2, 0, 10);
        j.laufBeginnen(reihen(2), true); // "Aufzeichnung neu starten"
        schreibe(j, 2, 10, 4);
        j.laufBeginnen(reihen(2), false); // the program started again
        schreibe(j, 2, 20, 3);
        const TJournalVerlauf v = j.letzteAufzeichnung(reihen(2), 0, kStartMs + 86'400'000);
        QCOMPARE(v[0].zeiten.size(), std::size_t(7));
        QCOMPARE(v[0].zeiten.front(), kStartMs + 10 * kTakt);
        QCOMPARE(v[0].abschnitte, std::vector<qint64>{kStartMs + 20 * kTakt});
    }

    void damagedFileIsMovedAsideAndANewOneStarts_data() {
        QTest::addColumn<QString>("art");
        QTest::newRow("Unsinn") << "unsinn";
        QTest::newRow("abgeschnitten") << "abgeschnitten";
        QTest::newRow("überschrieben") << "ueberschrieben";
        QTest::newRow("fremder Aufbau") << "fremd";
    }
    // Damage is made four ways: a file of 70,000 'x' bytes, a valid SQLite file with an unrelated
    // table, or a real journal of 3000 ticks × 28 series that is either cut to half its size +
    // 1000 bytes or overwritten with 8192 bytes of 0xA5 at one third.
    void damagedFileIsMovedAsideAndANewOneStarts() {
        QFETCH(QString, art);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        if (art == QLatin1String("unsinn")) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(70000, 'x'));
        } else if (art == QLatin1String("fremd")) {
            // The connection is named after the row so that it does not clash with a default
            // connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), art);
            db.setDatabaseName(pfad);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE kunden(name TEXT)"));
            db.close();
            // The handle is dropped before removeDatabase, because Qt warns when a connection is
            // removed while a QSqlDatabase still refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(art);
        } else {
            {
                TJournalDatei j;
                QVERIFY(!j.oeffnen(pfad));
                j.laufBeginnen(reihen(28), false);
                schreibe(j, 28, 0, 3000);
            }
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (art == QLatin1String("abgeschnitten")) {
                QVERIFY(f.resize(f.size() / 2 + 1000));
            } else {
                f.seek(f.size() / 3);
                f.write(QByteArray(8192, '\xA5'));
            }
        }
        // The content is taken before opening, so the moved-aside file can be shown to be
        // byte-identical.
        const QByteArray vorher = inhalt(pfad);

        TJournalDatei j;
        QString beiseite;
        // Opening still succeeds; beiseite receives the new path of the damaged file.
        QVERIFY(!j.oeffnen(pfad, &beiseite));
        QVERIFY(!beiseite.isEmpty());
        QVERIFY(beiseite.contains(QStringLiteral("beschädigt")));
        QCOMPARE(inhalt(beiseite), vorher); // moved, never deleted
        j.laufBeginnen(reihen(2), false);
        schreibe(j, 2, 0, 3);
        // The new journal holds only the two series written after opening.
        QCOMPARE(j.zeitraum(0, kStartMs + 86'400'000).size(), 2);
    }

    void secondProgramAndForeignLockLeaveTheJournalAlone() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("j.sqlite"));
        TJournalDatei erster;
        QVERIFY(!erster.oeffnen(pfad));
        erster.laufBeginnen(reihen(2), false);
        schreibe(erster, 2, 0, 2);

        TJournalDatei zweiter;
        QString beiseite;
        // A second journal on a file already held open is refused as locked, and nothing is moved
        // aside.
        QCOMPARE(zweiter.oeffnen(pfad, &beiseite).art, TJournalFehlerArt::Gesperrt);
        QVERIFY(beiseite.isEmpty());

        // Another program holds the write lock: the tick fails as locked, nothing breaks.
        QSqlDatabase fremd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fremd");
        fremd.setDatabaseName(pfad);
        QVERIFY(fremd.open());
        QSqlQuery q(fremd);
        // BEGIN EXCLUSIVE holds the SQLite write lock until ROLLBACK.
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QElapsedTimer uhr;
        uhr.start();
        QCOMPARE(erster.taktSchreiben(kStartMs + 2 * kTakt, werte(2, 2)).art,
                 TJournalFehlerArt::Gesperrt);
        // The locked write must return within two seconds rather than wait for the lock.
        QVERIFY(uhr.elapsed() < 2000);
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        q = QSqlQuery();
        fremd.close();
        fremd = QSqlDatabase();
        QSqlDatabase::removeDatabase("fremd");
        // Tick 2 was lost to the lock, so ticks 0, 1, 3 and 4 make four.
        schreibe(erster, 2, 3, 2);
        QCOMPARE(erster.zeitraum(0, kStartMs + 86'400'000)[0].zeiten.size(), std::size_t(4));
    }

    // 240 hourly ticks from 08:00 on the first day end at 07:00 on the eleventh calendar day, so
    // eleven days have data.
    void retentionRemovesOnlyOlderTicksInSteps() {
        QTemporaryDir ordner;
        TJournalDatei j;
        QVERIFY(!j.oeffnen(ordner.filePath(QStringLiteral("j.sqlite"))));
        j.laufBeginnen(reihen(3), false);
        // Ten days, a tick every hour.
        for (int t = 0; t < 240; ++t)
            QVERIFY(!j.taktSchreiben(kStartMs + t * 3'600'000LL, werte(3, t)));
        QCOMPARE(j.tageMitDaten().size(), 11);
        // The boundary is tick 120, five days after the start; the 120 ticks before it are to go.
        const qint64 grenze = kStartMs + 120 * 3'600'000LL;
        int schritte = 0;
        // Each call removes at most 50 ticks and returns a positive count while older ticks
        // remain: 50, 50, 20, then 0.
        while (j.aelteresEntfernen(grenze, 50) > 0)
            ++schritte;
        QCOMPARE(schritte, 3); // 50 + 50 + 20
        const TJournalVerlauf v = j.zeitraum(0, std::numeric_limits<qint64>::max());
        QCOMPARE(v[0].zeiten.size(), std::size_t(120));
        QCOMPARE(v[0].zeiten.front(), grenze);
        // The first day with data is now the boundary's own date.
        QCOMPARE(j.tageMitDaten().first(), QDateTime::fromMSecsSinceEpoch(grenze).date());
        // Writing goes on in the same run.
        QVERIFY(!j.taktSchreiben(kStartMs + 240 * 3'600'000LL, werte(3, 240)));
    }

    // Missing, non-numeric and zero settings all fall back to 400 days; LF endings, other lines
    // before it and spaces around the number are accepted.
    void retentionSettingFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("tage");
        QTest::newRow("geschrieben") << TJournalEinstellung::text(30) << 30;
        QTest::newRow("fehlt") << QByteArray() << 400;
        QTest::newRow("Unsinn") << QByteArray("Journal-Aufbewahrung in Tagen=viele\r\n") << 400;
        QTest::newRow("null") << QByteArray("Journal-Aufbewahrung in Tagen=0\r\n") << 400;
        QTest::newRow("LF") << QByteArray("x\nJournal-Aufbewahrung in Tagen= 12 \n") << 12;
    }
    void retentionSettingFile() {
        QFETCH(QByteArray, text);
        QFETCH(int, tage);
        QCOMPARE(TJournalEinstellung::tageAus(text), tage);
    }
    // A missing settings file reads as 400; saving writes exactly the one CRLF-terminated line.
    void retentionSettingWrittenAsItsLine() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TJournalEinstellung::dateiName());
        QCOMPARE(TJournalEinstellung::lesen(pfad), 400);
        QVERIFY(TJournalEinstellung::speichern(pfad, 90));
        QCOMPARE(inhalt(pfad), QByteArray("Journal-Aufbewahrung in Tagen=90\r\n"));
        QCOMPARE(TJournalEinstellung::lesen(pfad), 90);
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
