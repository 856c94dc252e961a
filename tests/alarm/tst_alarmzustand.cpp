// Alarm list, blink text, bell, indicator files.

#include "alarm/core/TAlarmZustand.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Only files are listed, sorted by name, so the comparisons below do not depend on creation order.
QStringList dateien(const QTemporaryDir& d) {
    return QDir(d.path()).entryList(QDir::Files, QDir::Name);
}
} // namespace

class TestAlarmZustand : public QObject {
    Q_OBJECT
private slots:
    // Alarm numbers start at 0, but the file and the blink text count from 1: alarm 1 becomes
    // "Alarm-2.ind" and shows as 2, after the device prefix. An empty return from erheben means
    // the file was written.
    void twoAlarmsBlinkAndOneIsSwitchedOff() {
        QTemporaryDir ordner;
        QString präfix = QStringLiteral("01-Wärmepumpe, ");
        TAlarmZustand a(ordner.path(), [&] { return präfix; });
        QSignalSpy erhoben(&a, &TAlarmZustand::alarmErhoben);
        QVERIFY(a.erheben(1, true).isEmpty());
        QVERIFY(a.erheben(4, false).isEmpty());
        QCOMPARE(erhoben.count(), 2);
        QCOMPARE(dateien(ordner),
                 (QStringList{"01-Wärmepumpe, Alarm-2.ind", "01-Wärmepumpe, Alarm-5.ind"}));

        auto b = a.timerSekundenUhrTimer();
        QVERIFY(b.panelSichtbar);
        QVERIFY(b.linienSichtbar);
        QCOMPARE(b.text, QStringLiteral("Alarm (2,5)"));
        // The last alarm raised had its sound off: no beep even though the first had.
        QVERIFY(!b.piepen);
        // Each timer tick toggles the blink phase; this second tick is the dark phase.
        b = a.timerSekundenUhrTimer();
        QVERIFY(!b.panelSichtbar);
        QVERIFY(!b.linienSichtbar);

        // Removing one alarm deletes only its own file, and the text then names only the alarm
        // that is left.
        a.aufheben(1);
        QCOMPARE(dateien(ordner), QStringList{"01-Wärmepumpe, Alarm-5.ind"});
        b = a.timerSekundenUhrTimer();
        QVERIFY(b.panelSichtbar);
        QCOMPARE(b.text, QStringLiteral("Alarm (5)"));

        a.aufheben(4);
        b = a.timerSekundenUhrTimer();
        QVERIFY(!b.panelSichtbar);
        QVERIFY(!b.glockeSichtbar);
        QVERIFY(dateien(ordner).isEmpty());
    }

    void bellOffStopsTheBeepButNotTheBlinking() {
        QTemporaryDir ordner;
        TAlarmZustand a(ordner.path(), [] { return QString(); });
        a.erheben(0, true);
        auto b = a.timerSekundenUhrTimer();
        QVERIFY(b.piepen);
        QVERIFY(b.glockeSichtbar);
        b = a.timerSekundenUhrTimer(); // dark phase: the bell stays
        QVERIFY(b.glockeSichtbar);
        a.imgGlockeAusClick();
        b = a.timerSekundenUhrTimer();
        QVERIFY(b.panelSichtbar);
        QVERIFY(!b.piepen);
        QVERIFY(!b.glockeSichtbar);
    }

    // Clearing deletes only files named with this prefix, then "Alarm-", a number, and ".ind":
    // Alarm-1, Alarm-12 and the file of raised alarm 2 (Alarm-3). A different device number, a
    // different name, a non-numeric number or another extension all survive, and the "[*]" in the
    // prefix is matched literally.
    void clearingAllDeletesOnlyThisDevicesIndicatorFiles() {
        QTemporaryDir ordner;
        const QString präfix = QStringLiteral("01-Pumpe [*], ");
        for (const QString& name :
             {präfix + "Alarm-1.ind", präfix + "Alarm-12.ind", QString("01-Pumpe X, Alarm-1.ind"),
              QString("02-Pumpe [*], Alarm-1.ind"), präfix + "Alarm-x.ind",
              präfix + "Aufträge.dat"}) {
            QFile f(ordner.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TAlarmZustand a(ordner.path(), [&] { return präfix; });
        a.erheben(2, false);
        a.alleAufheben();
        QVERIFY(a.AlarmNummern().isEmpty());
        QCOMPARE(dateien(ordner),
                 (QStringList{"01-Pumpe X, Alarm-1.ind", "01-Pumpe [*], Alarm-x.ind",
                              "01-Pumpe [*], Aufträge.dat", "02-Pumpe [*], Alarm-1.ind"}));
    }

    void removingAnOrderMovesLaterAlarmsDown() {
        QTemporaryDir ordner;
        TAlarmZustand a(ordner.path(), [] { return QString(); });
        a.erheben(3, false);
        a.erheben(1, false);
        // Removing order 0 lowers later orders by one: 3 becomes 2 and 1 becomes 0, and the list
        // keeps the order in which the alarms were raised.
        a.auftragEntfernt(0);
        QCOMPARE(a.AlarmNummern(), (QList<int>{2, 0}));
        // The file keeps the name it got when the alarm was raised, and goes with it.
        a.aufheben(2);
        // The remaining file, "Alarm-2.ind", belongs to the alarm raised as 1 and now numbered 0.
        // With an empty prefix the names have nothing before "Alarm-".
        QCOMPARE(dateien(ordner), QStringList{"Alarm-2.ind"});
    }

    void unwritableFolderIsReportedAndTheAlarmRaised() {
        QTemporaryDir ordner;
        // The folder does not exist, so writing the indicator file fails. The error text is
        // returned and the alarm is still recorded.
        TAlarmZustand a(ordner.filePath("fehlt"), [] { return QString(); });
        const QString fehler = a.erheben(0, false);
        QVERIFY(fehler.startsWith(QStringLiteral("Die Alarmdatei")));
        QCOMPARE(a.AlarmNummern(), QList<int>{0});
    }
};

// The test needs no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestAlarmZustand)
#include "tst_alarmzustand.moc"
