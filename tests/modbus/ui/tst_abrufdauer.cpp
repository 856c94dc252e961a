// A device behind a slow link: when a pass takes longer than the poll interval the status line
// says so once, with the time it took and the hint to read grouped; ticking the box on the
// connection screen makes the passes fit and the status line returns to normal.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
// 47 requests per pass one by one, 6 grouped: about 1.4 s against 0.2 s.
constexpr int kVerzögerungMs = 30;
constexpr int kIntervallMs = 700;
} // namespace

class TestAbrufdauer : public QObject {
    Q_OBJECT

private slots:
    void slowPassIsToldOnceAndGroupingHelps() {
        QTemporaryDir ordner;
        TSimProzess sim;
        QVERIFY(sim.starte({"--control-file", kBeispiel, "--speed", "0", "--delay-ms",
                            QString::number(kVerzögerungMs)}));
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(kBeispiel, sim.port()));
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTimer* poll = form.timer().TimerPoll;
        poll->stop(); // the test ticks itself
        poll->setInterval(kIntervallMs);
        QLabel* statuszeile = form.statusPanel(0);
        QSignalSpy texte(form.verbindungsSchritte(), &TVerbindungsSchritte::statusLeiste);
        const auto tick = [&form] {
            // The worker reports the end of a pass a moment before its task has finished; a
            // tick in that moment is skipped, as the program does.
            if (!QTest::qWaitFor([&form] { return !form.pollSteuerung()->laeuft(); }, 20000))
                return false;
            QSignalSpy ende(form.pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
            form.verbindungsSchritte()->TimerPollTimer();
            return ende.wait(20000);
        };
        const auto hinweise = [&texte] {
            int n = 0;
            for (const auto& t : std::as_const(texte))
                n += t.at(0).toString().contains(QStringLiteral("dauerte")) ? 1 : 0;
            return n;
        };

        QVERIFY(tick());
        QVERIFY(tick());
        QVERIFY(form.pollSteuerung()->letzteDauerMs() > kIntervallMs);
        const QString text = statuszeile->text();
        QVERIFY2(text.startsWith(QStringLiteral("Ein Abruf aller Werte dauerte ")) &&
                     text.contains(QStringLiteral(" s, länger als das Abrufintervall von 0,7 s. "
                                                  "\"Register gebündelt lesen\"")),
                 qPrintable(text));
        QCOMPARE(hinweise(), 1); // once, and it stays

        form.zeigeVerbindungsBildschirm();
        QCheckBox* box = form.verbindung()->ChBoxGebündelt;
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(form.pollSteuerung()->bündelung().an);
        QVERIFY(tick());
        QVERIFY(form.pollSteuerung()->letzteDauerMs() < kIntervallMs);
        QVERIFY(tick());
        // A pass within the interval: the status bar shows its outcome alone again.
        QCOMPARE(statuszeile->text(), QStringLiteral("Modbus-Werte eingelesen: 48 Werte"));
        QCOMPARE(hinweise(), 1);
        QVERIFY2(meldungen.meldungen.isEmpty(), qPrintable(meldungen.meldungen.join('|')));
    }
};

QTEST_MAIN(TestAbrufdauer)
#include "tst_abrufdauer.moc"
