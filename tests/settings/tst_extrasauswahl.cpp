// The two saving lists of the Extras window: which entry shows a stored setting, and what a
// chosen entry stores.

#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TExtrasAuswahl.h"

#include <QtTest>

class TestExtrasAuswahl : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a stored hour and interval and the list entries that must be shown for them.
    void storedSettingSelectsEntry_data() {
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<QString>("intervall");
        QTest::addColumn<QString>("uhrzeitEintrag");
        QTest::addColumn<QString>("intervallEintrag");
        QTest::newRow("07 and 4") << "07"
                                  << "4"
                                  << "07:00"
                                  << "4";
        // "ni" and "--" are the stored forms of saving off and show "nie" and "--".
        QTest::newRow("never") << "ni"
                               << "--"
                               << "nie"
                               << "--";
        QTest::newRow("two-digit interval") << "23"
                                            << "12"
                                            << "23:00"
                                            << "12";
        // Values not in the lists, such as hour 24, interval 5, a single-digit hour or an empty
        // interval, show index 0 of each list.
        QTest::newRow("unknown values fall back to the first entries") << "24"
                                                                       << "5"
                                                                       << "nie"
                                                                       << "--";
        QTest::newRow("a single digit is no hour") << "7"
                                                   << ""
                                                   << "nie"
                                                   << "--";
    }
    void storedSettingSelectsEntry() {
        QFETCH(QString, uhrzeit);
        QFETCH(QString, intervall);
        QFETCH(QString, uhrzeitEintrag);
        QFETCH(QString, intervallEintrag);
        // QStringList::value returns an empty string for an index out of range, so a bad index
        // fails the compare instead of crashing.
        QCOMPARE(TExtrasAuswahl::speicherUhrzeiten().value(TExtrasAuswahl::uhrzeitIndex(uhrzeit)),
                 uhrzeitEintrag);
        QCOMPARE(
            TExtrasAuswahl::speicherIntervalle().value(TExtrasAuswahl::intervallIndex(intervall)),
            intervallEintrag);
    }

    // Each row gives the chosen entries and what übernehmen must store for them.
    void chosenEntriesAreStored_data() {
        QTest::addColumn<QString>("uhrzeitEintrag");
        QTest::addColumn<QString>("intervallEintrag");
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<bool>("an");
        QTest::addColumn<QString>("intervall");
        QTest::newRow("never is stored as ni") << "nie"
                                               << "--"
                                               << "ni" << false << "--";
        // Any hour entry, "00:00" included, is stored as its two digits and switches saving on.
        QTest::newRow("an hour switches saving on") << "07:00"
                                                    << "4"
                                                    << "07" << true << "4";
        QTest::newRow("midnight") << "00:00"
                                  << "12"
                                  << "00" << true << "12";
    }
    void chosenEntriesAreStored() {
        QFETCH(QString, uhrzeitEintrag);
        QFETCH(QString, intervallEintrag);
        TEinstellungen e;
        e.automDatenSpeicherung = uhrzeitEintrag == QLatin1String("nie"); // the opposite
        // übernehmen must set the flag itself, since it starts at the value the row does not
        // expect.
        TExtrasAuswahl::übernehmen(uhrzeitEintrag, intervallEintrag, e);
        QTEST(e.automDatenSpeicherUhrzeit, "uhrzeit");
        QTEST(e.automDatenSpeicherung, "an");
        QTEST(e.automDatenSpeicherInterval, "intervall");
    }

    // Every entry survives being stored, written to the settings file, read back and shown
    // again, so reopening the window never shows something else than was confirmed.
    void everyEntrySurvivesTheSettingsFile() {
        const QStringList uhrzeiten = TExtrasAuswahl::speicherUhrzeiten();
        const QStringList intervalle = TExtrasAuswahl::speicherIntervalle();
        // 25 hour entries and 8 intervals; j = i % 8 pairs each hour with an interval, so all 8
        // intervals occur across the 25 rounds.
        QCOMPARE(uhrzeiten.size(), 25);
        QCOMPARE(intervalle.size(), 8);
        for (int i = 0; i < uhrzeiten.size(); ++i) {
            const int j = i % intervalle.size();
            TEinstellungen e;
            TExtrasAuswahl::übernehmen(uhrzeiten[i], intervalle[j], e);
            // The round trip through inBytes and ausBytes matches a save from the window followed
            // by reading the file again.
            const TEinstellungen gelesen =
                TEinstellungsDatei::ausBytes(TEinstellungsDatei::inBytes(e));
            QCOMPARE(TExtrasAuswahl::uhrzeitIndex(gelesen.automDatenSpeicherUhrzeit), i);
            QCOMPARE(TExtrasAuswahl::intervallIndex(gelesen.automDatenSpeicherInterval), j);
            // Index 0 is "nie", the only hour entry that leaves saving off.
            QCOMPARE(gelesen.automDatenSpeicherung, i != 0);
        }
    }
};

// No widgets are shown, so a QCoreApplication suffices.
QTEST_GUILESS_MAIN(TestExtrasAuswahl)
#include "tst_extrasauswahl.moc"
