// The alarm display and the message queue for results that arrive while nobody is there.

#include "alarm/core/TAlarmZustand.h"
#include "alarm/ui/TAlarmAnzeige.h"
#include "common/core/TMeldungen.h"
#include "common/ui/VelmorWidgets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A message box that stays open while the event loop runs on, as a modal dialog does.
struct TModaleMeldungen : TMeldungen {
    // Records each text shown, how many boxes are open now and the highest such count.
    // währendOffen runs once, while the first box is open.
    QStringList gezeigt;
    int offen = 0;
    int maxOffen = 0;
    std::function<void()> währendOffen;
    void zeigeMeldung(const QString& text) override {
        gezeigt << text;
        maxOffen = std::max(maxOffen, ++offen);
        if (währendOffen) {
            // exchange clears the hook before it runs, so messages posted by the hook do not run
            // it again.
            auto f = std::exchange(währendOffen, nullptr);
            f();
        }
        // Running the event loop here lets queued messages try to show while this box still counts
        // as open, which maxOffen would then reveal.
        QTest::qWait(20);
        --offen;
    }
    // Every question is answered no.
    bool frageJaNein(const QString&) override { return false; }
};
} // namespace

class TestAlarmAnzeige : public QObject {
    Q_OBJECT
private slots:
    void blinksWithTheOrderNumbersAndTheBellSwitchesTheSoundOff() {
        QTemporaryDir ordner;
        QWidget fenster;
        TAlarmZustand alarm(ordner.path(), [] { return QString(); });
        std::atomic<bool> schluss{false};
        TAlarmAnzeige a(&fenster, alarm, schluss);
        fenster.show();
        QSignalSpy linien(&a, &TAlarmAnzeige::linienSichtbar);
        // The orders at indices 0 and 2 are raised, and the label shows their numbers counting
        // from one.
        alarm.erheben(0, true);
        alarm.erheben(2, true);
        // Each tick flips the blinking panel, and linienSichtbar follows it. Clicking the bell
        // switches the sound off and hides the bell, while the blinking goes on.
        a.timerSekundenUhrTimer();
        QVERIFY(a.pnlAlarm->isVisible());
        QCOMPARE(a.lblAlarm->text(), QStringLiteral("Alarm (1,3)"));
        QVERIFY(a.pnlGlockeAus->isVisible());
        QCOMPARE(linien.last().first().toBool(), true);
        a.timerSekundenUhrTimer();
        QVERIFY(!a.pnlAlarm->isVisible());
        QCOMPARE(linien.last().first().toBool(), false);
        QTest::mouseClick(a.pnlGlockeAus, Qt::LeftButton);
        QVERIFY(!alarm.AlarmSound());
        QVERIFY(!a.pnlGlockeAus->isVisible());
        a.timerSekundenUhrTimer();
        QVERIFY(a.pnlAlarm->isVisible());

        alarm.aufheben(0);
        alarm.aufheben(2);
        a.timerSekundenUhrTimer();
        QVERIFY(!a.pnlAlarm->isVisible());
        // Once closing is set, even a new alarm no longer shows.
        schluss = true;
        alarm.erheben(1, false);
        a.timerSekundenUhrTimer(); // closing: nothing changes any more
        QVERIFY(!a.pnlAlarm->isVisible());
    }

    void resultsWhileABoxIsOpenWaitTheirTurn() {
        TModaleMeldungen m;
        TMeldungsWarteschlange q(m);
        // Three messages arrive while the first box is open. The duplicate of zwei is dropped, and
        // the rest show one after another in arrival order, never two at once. The queue ends
        // empty.
        m.währendOffen = [&] {
            q.melde(QStringLiteral("zwei"));
            q.melde(QStringLiteral("drei"));
            q.melde(QStringLiteral("zwei")); // already waiting
        };
        q.melde(QStringLiteral("eins"));
        QTRY_COMPARE(m.gezeigt, (QStringList{"eins", "zwei", "drei"}));
        QCOMPARE(m.maxOffen, 1);
        QCOMPARE(q.wartend(), 0);
    }
};

// QTEST_MAIN creates a full application, since this test shows widgets.
QTEST_MAIN(TestAlarmAnzeige)
#include "tst_alarmanzeige.moc"
