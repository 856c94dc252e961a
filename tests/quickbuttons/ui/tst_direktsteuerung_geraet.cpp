// The quick buttons in the whole station against the simulator: a click writes the setpoint
// to the device, undo writes the old value back, and the layout survives a restart.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Both the simulator and the program's settings use this control file, so the setpoint names the
// buttons offer are the ones the simulator serves.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
// The test reads this register straight from the simulator to see what the device holds, not what
// the program displays.
constexpr int kAdrBetriebsmodus = 100;

// Save and open return the preset antwort instead of asking, so the test decides the file path;
// until it is set both return an empty string.
struct TAntwortDialoge : TButtonDateiDialoge {
    QString antwort;
    QString speichernUnter(QWidget*, const QString&, const QString&, const QString&,
                           const QString&) override {
        return antwort;
    }
    QString öffnen(QWidget*, const QString&, const QString&, const QString&) override {
        return antwort;
    }
};

// Members are destroyed in reverse order, so form, which holds pointers to meldungen and dialoge,
// goes first and the temporary folder goes last.
struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    TAntwortDialoge dialoge;
    std::unique_ptr<TForm1> form;

    bool starteSimulator() {
        // BETR_MODUS=1 gives the operating mode the start value 1 that the test checks before its
        // first click.
        return sim.starte({"--control-file", kBeispiel, "--speed", "0", "--set", "BETR_MODUS=1"});
    }
    // Runs again after form.reset(): it rewrites the settings in the same folder and builds a new
    // window, so a saved button file and the running simulator outlive the restart.
    void starteProgramm() {
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(kBeispiel, sim.port()));
        form = std::make_unique<TForm1>(ordner.path(), &meldungen);
        form->direktsteuerung()->setDateiDialoge(&dialoge);
        form->show();
    }
    TDirektsteuerungBildschirm* d() const { return form->direktsteuerung(); }
    bool hintergrundDurchlauf() {
        // The spy exists before the poll timer slot is called, so a run that ends inside that call
        // is still counted; the wait gives up after 20 seconds.
        QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }
    quint16 holding(int adr) {
        // A separate connection per read, so the value comes from the simulator and not from the
        // program's own client.
        TModbusTCPClient c;
        c.Connect(QStringLiteral("127.0.0.1"), sim.port());
        return c.ReadHoldingRegisters(1, quint16(adr), 1).value(0);
    }
    // In edit mode this click picks the slot for editing; otherwise it sends the button's
    // setpoint.
    void klick(int slot) { QTest::mouseClick(d()->lblPnlDirBtn[slot], Qt::LeftButton); }
};

} // namespace

class TestDirektsteuerungGeraet : public QObject {
    Q_OBJECT
private slots:
    void clickSendsUndoRestoresAndLayoutSurvivesRestart() {
        TStation s;
        QVERIFY(s.starteSimulator());
        s.starteProgramm();
        QVERIFY(s.meldungen.meldungen.isEmpty());
        s.form->BildschirmDirektsteuerungZeigen();
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Direktsteuerung);
        TDirektsteuerungBildschirm* d = s.d();
        // Row titles come from the first modules that have rows.
        QVERIFY(!d->memDirBtnReihenTitel[0]->toPlainText().isEmpty());

        // Define button 0 from the setpoint rows in edit mode.
        d->pnlDirBtnBearbeitungClick();
        // Edit mode is on, so this click selects slot 0 instead of sending.
        s.klick(0);
        const int name = d->comBoxSollwertBez->findText(QStringLiteral("Betriebsmodus"));
        // findText gives -1 for a missing name; the check also requires it beyond the first two
        // list entries.
        QVERIFY(name >= 2);
        d->comBoxSollwertBez->setCurrentIndex(name);
        // The handler is called directly after setting the index; it fills comBoxSollwert with the
        // values of the chosen setpoint, which the next lookup needs.
        d->comBoxSollwertBezSelect();
        const int wert = d->comBoxSollwert->findText(QStringLiteral("2 Heizen"));
        QVERIFY(wert >= 2);
        d->comBoxSollwert->setCurrentIndex(wert);
        d->comBoxSollwertSelect();
        d->pnlDirBtnStatusAnzeigeClick();
        QCOMPARE(d->lblPnlDirBtn[0]->text(), QStringLiteral("Betriebsmodus\n2 Heizen"));

        // One click: the device holds 2, polling runs faster for a while.
        QCOMPARE(int(s.holding(kAdrBetriebsmodus)), 1);
        // The write is complete when the click returns: the next direct read already sees 2.
        s.klick(0);
        QVERIFY(s.meldungen.meldungen.isEmpty());
        QCOMPARE(int(s.holding(kAdrBetriebsmodus)), 2);
        // After a send polling runs every 2000 ms; once the send timer slot runs it is back at
        // 5000 ms.
        QCOMPARE(s.form->timer().TimerPoll->interval(), 2000);
        QVERIFY(s.form->timer().TimerPoll->isActive());
        QVERIFY(s.hintergrundDurchlauf());
        QCOMPARE(d->edtDirBtnAktIvIstWert->text(), QStringLiteral("2"));
        // Calling the timer slot directly ends the fast phase without waiting for it.
        d->TimerDirBtnSendungTimer();
        QCOMPARE(s.form->timer().TimerPoll->interval(), 5000);
        QVERIFY(d->pnlDirBtnRückgängig->isVisible());

        // Undo writes the value the device had before.
        d->pnlDirBtnRückgängigClick();
        QVERIFY(s.meldungen.meldungen.isEmpty());
        QCOMPARE(int(s.holding(kAdrBetriebsmodus)), 1);
        QVERIFY(s.form->timer().TimerPoll->isActive());

        // Saved beside the program under the device's name, loaded again at the next start.
        s.dialoge.antwort = s.ordner.filePath(QStringLiteral("01-Testpumpe, Buttons.csv"));
        // The file name follows aktGerät's prefix, two-digit slave and device name, then
        // "Buttons.csv".
        d->pnlDirektButtonsSpeichernClick();
        QVERIFY(QFile::exists(s.dialoge.antwort));
        // Destroying the form ends the program; the simulator keeps running and holds 1 after the
        // undo.
        s.form.reset();
        s.starteProgramm();
        s.form->BildschirmDirektsteuerungZeigen();
        QCOMPARE(s.d()->lblPnlDirBtn[0]->text(), QStringLiteral("Betriebsmodus\n2 Heizen"));
        s.klick(0);
        // The reloaded button writes 2 again, so it carries the setpoint and not only its label.
        QCOMPARE(int(s.holding(kAdrBetriebsmodus)), 2);
    }
};

QTEST_MAIN(TestDirektsteuerungGeraet)
#include "tst_direktsteuerung_geraet.moc"
