// The whole station against the simulator: automatic start from the settings file, the
// measurement rows, background passes, writing setpoints, faults of the device.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// One workbook serves both the simulator, as its control file, and the settings that
// TStation::starte writes.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");

// Fixed values so every row's text is known; simulated time stands still.
const QStringList kFesteWerte{
    "--speed",      "0",     "--set",      "T_AUSSEN=-5,7", "--set",
    "T_VORLAUF=45", "--set", "T_RUECK=36", "--set",         "SOLL_HK=21,5"};

// A station with its own program folder, settings file and simulator.
struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    // Declared last, so it is destroyed first, while the message sink, simulator and folder it was
    // given still exist.
    std::unique_ptr<TForm1> form;

    // Starts the simulator first so that its port is known. It then writes a settings file
    // pointing at that port, or at portErsatz when non-zero, and builds and shows the main form,
    // which starts from that file by itself. Returns false only when the simulator does not start.
    bool starte(const QStringList& simArgs, quint16 portErsatz = 0) {
        if (!sim.starte(QStringList{"--control-file", kBeispiel} + simArgs))
            return false;
        schreibeEinstellungen(
            ordner.path(),
            simulatorEinstellungen(kBeispiel, quint16(portErsatz ? portErsatz : sim.port())));
        form = std::make_unique<TForm1>(ordner.path(), &meldungen);
        form->show();
        return true;
    }
    QLineEdit* edit(const QString& name) const {
        return form->messwerte()->findChild<QLineEdit*>(name);
    }
    // A missing edit reads as "<fehlt>", so a wrong objectName shows up in the comparison instead
    // of as a null dereference.
    QString text(const QString& name) const {
        QLineEdit* e = edit(name);
        return e ? e->text() : QStringLiteral("<fehlt>");
    }
    // One background pass, as a tick of the poll timer starts it.
    bool hintergrundDurchlauf() {
        // The spy exists before the tick, so even a pass that ends at once is seen; 20 s is the
        // longest wait.
        QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }
    int schreibZeile(const QString& kennung) const {
        const auto& dzS = form->messzeilen()->dzS;
        for (int i = 1; i < dzS.size(); ++i)
            if (dzS[i].kennung == kennung)
                return i;
        return -1;
    }
    void tippeSollwert(const QString& kennung, const QString& eingabe) {
        const auto& r = form->messzeilen()->dzS[schreibZeile(kennung)];
        // The click gives the edit focus so the keys land in it; typing then puts the edit's name
        // into edtNichtAktualisieren, as editBeingTypedInIsNotOverwritten checks.
        QTest::mouseClick(r.SollWert, Qt::LeftButton);
        QTest::keyClicks(r.SollWert, eingabe);
    }
    void eingeben(const QString& kennung) {
        QTest::mouseClick(form->messzeilen()->dzS[schreibZeile(kennung)].Eing, Qt::LeftButton);
    }
    // A separate client on the simulator's port reads one holding register at adr, apart from the
    // form's own connection.
    quint16 holding(int adr) {
        TModbusTCPClient c;
        c.Connect(QStringLiteral("127.0.0.1"), sim.port());
        return c.ReadHoldingRegisters(1, quint16(adr), 1).value(0);
    }
};
} // namespace

class TestLiveWerte : public QObject {
    Q_OBJECT
private slots:
    void automaticStartShowsEveryRowInItsPlace() {
        TStation s;
        QVERIFY(s.starte(kFesteWerte));
        // The automatic start reaches the measurement screen with polling on and no message, and
        // values show with a decimal comma.
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Messwerte);
        QVERIFY(s.meldungen.meldungen.isEmpty());
        QVERIFY(s.form->timer().TimerPoll->isActive());
        QCOMPARE(s.text("edtWert_T_AUSSEN"), QStringLiteral("-5,7"));
        QCOMPARE(s.text("edtWert_T_VORLAUF"), QStringLiteral("45,0"));
        QCOMPARE(s.text("edtWert_T_RUECK"), QStringLiteral("36,0"));
        QCOMPARE(s.text("edtWert_Berechnet1"), QStringLiteral("9,0")); // computed row
        QCOMPARE(s.text("edtSollwert_SOLL_HK"), QStringLiteral("21,5"));
        QCOMPARE(s.form->messzeilen()->dzS[s.schreibZeile("SOLL_HK")].istWert->text(),
                 QStringLiteral("21,5"));
        // The last read-write row gets its value too.
        QVERIFY(!s.text("edtSollwert_LEGIONELLA").isEmpty());
        QCOMPARE(s.form->verbindung()->lblStatusMeldungen->text(),
                 QStringLiteral("Keine Fehlermeldungen"));

        // With simulated time standing still, a background pass must leave every value unchanged,
        // the computed one included.
        QVERIFY(s.hintergrundDurchlauf());
        QCOMPARE(s.text("edtWert_T_AUSSEN"), QStringLiteral("-5,7"));
        QCOMPARE(s.text("edtWert_Berechnet1"), QStringLiteral("9,0"));
    }

    void setpointReachesDeviceAsTheRowShowsIt_data() {
        QTest::addColumn<QString>("kennung");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<int>("adr");
        QTest::addColumn<int>("registerWert");
        // The same input 45 lands as 450, 450, 45000 and 45, following the scaling each row title
        // names: 45 / 0,1, 45 * 10, 45 / 0,001, and unscaled.
        QTest::newRow("0,1") << "SOLL_HK"
                             << "45" << 110 << 450;
        QTest::newRow("* 10") << "HYSTERESE"
                              << "45" << 111 << 450;
        QTest::newRow("0,001") << "DFL_SOLL"
                               << "45" << 115 << 45000;
        QTest::newRow("no Skal") << "PARALLEL"
                                 << "45" << 114 << 45;
    }
    void setpointReachesDeviceAsTheRowShowsIt() {
        QFETCH(QString, kennung);
        QFETCH(QString, eingabe);
        QFETCH(int, adr);
        QFETCH(int, registerWert);
        TStation s;
        QVERIFY(s.starte(kFesteWerte));
        s.tippeSollwert(kennung, eingabe);
        s.eingeben(kennung);
        // The register is read straight from the simulator; afterwards polling runs and no edit is
        // held back from updates.
        QCOMPARE(int(s.holding(adr)), registerWert);
        QVERIFY(s.meldungen.meldungen.isEmpty());
        QVERIFY(s.form->timer().TimerPoll->isActive());
        QVERIFY(s.form->zustand().edtNichtAktualisieren.isEmpty());
    }

    void refusedWriteIsReportedAndPollingGoesOn() {
        TStation s;
        QVERIFY(s.starte(kFesteWerte));
        // The device refuses -5 for PARALLEL: one message starting with "Write Fehler: ", while
        // polling goes on.
        s.tippeSollwert(QStringLiteral("PARALLEL"), QStringLiteral("-5"));
        s.eingeben(QStringLiteral("PARALLEL"));
        QCOMPARE(s.meldungen.meldungen.size(), 1);
        QVERIFY(s.meldungen.meldungen.first().startsWith(QStringLiteral("Write Fehler: ")));
        QVERIFY(s.form->timer().TimerPoll->isActive());
        // Not coloured as sent; the next pass shows what the device holds again.
        const auto& r = s.form->messzeilen()->dzS[s.schreibZeile("PARALLEL")];
        QVERIFY(r.SollWert->palette().color(QPalette::Base) != QColor(255, 180, 180));
        // The next pass puts the device's value back into the setpoint edit.
        QVERIFY(s.hintergrundDurchlauf());
        QCOMPARE(r.SollWert->text(), r.istWert->text());

        s.tippeSollwert(QStringLiteral("PARALLEL"), QStringLiteral("abc"));
        s.eingeben(QStringLiteral("PARALLEL"));
        QCOMPARE(s.meldungen.meldungen.last(),
                 QStringLiteral("Ungültige Zahl in:  edtSollwert_PARALLEL"));
    }

    void editBeingTypedInIsNotOverwritten() {
        TStation s;
        QVERIFY(s.starte(kFesteWerte));
        // Typing marks the edit as being typed in, so a pass skips it and "50" stays; Eingeben
        // then writes 500 to register 120.
        s.tippeSollwert(QStringLiteral("SOLL_WW"), QStringLiteral("50"));
        QCOMPARE(s.form->zustand().edtNichtAktualisieren, QStringLiteral("edtSollwert_SOLL_WW"));
        QVERIFY(s.hintergrundDurchlauf());
        QCOMPARE(s.text("edtSollwert_SOLL_WW"), QStringLiteral("50"));
        s.eingeben(QStringLiteral("SOLL_WW"));
        QCOMPARE(int(s.holding(120)), 500);
    }

    void exceptionRowShowsInStatusLineAndKeepsItsValue() {
        TStation s;
        // The simulator answers reads of address 122 with exception 2. The status line shows it
        // with the raw PDU, that row stays empty and other rows keep their values.
        QVERIFY(s.starte(kFesteWerte + QStringList{"--exception-addr", "122"}));
        // LEGIONELLA is the last value row of a pass, so its outcome stays in the status line.
        QCOMPARE(s.form->verbindung()->lblStatusMeldungen->text(),
                 QStringLiteral(
                     "Lesefehler: Modbus exception: 2. Roh PDU: 83 02  (ReadHoldingRegisters)"));
        QCOMPARE(s.text("edtSollwert_LEGIONELLA"), QString());
        QCOMPARE(s.text("edtWert_T_AUSSEN"), QStringLiteral("-5,7"));
    }

    void disconnectDuringPassStopsItBeforeItsNextRow() {
        TStation s;
        // --delay-ms slows the simulator so the pass still runs after 200 ms. Clicking the connect
        // label then stops the pass, closes the link and the poll timer, and durchlaufBeendet
        // stays unsent for the next 100 ms.
        QVERIFY(s.starte(kFesteWerte + QStringList{"--delay-ms", "30"}));
        QSignalSpy ende(s.form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        s.form->verbindungsSchritte()->TimerPollTimer();
        QVERIFY(s.form->pollSteuerung()->laeuft());
        QTest::qWait(200);
        s.form->verbindungsSchritte()->LblVerbindenMitGerätClick();
        QVERIFY(!s.form->pollSteuerung()->laeuft());
        QVERIFY(!s.form->zustand().Verbunden);
        QVERIFY(!s.form->client()->IsConnected());
        QVERIFY(!s.form->timer().TimerPoll->isActive());
        QTest::qWait(100);
        QCOMPARE(ende.count(), 0); // the stopped pass leaves the screen alone
    }

    void closingTheWindowDuringAPassWaitsForIt() {
        TStation s;
        // --verbose makes the simulator log each request with "Anfrage ", which the check below
        // counts.
        QVERIFY(s.starte(kFesteWerte + QStringList{"--delay-ms", "30", "--verbose"}));
        s.form->verbindungsSchritte()->TimerPollTimer();
        QVERIFY(s.form->pollSteuerung()->laeuft());
        QTest::qWait(100);
        // Shutdown: stop flag, wait for the pass, then the objects it used go (the sanitizer
        // build catches any use after that).
        s.form.reset();
        // The device sees no request after the close.
        const auto anfragen = [&s] { return s.sim.ausgabe().count(QStringLiteral("Anfrage ")); };
        // Counted right after the form is destroyed; 300 ms later the count must be unchanged, so
        // no request goes out after closing.
        const qsizetype bisZumSchliessen = anfragen();
        QVERIFY(bisZumSchliessen > 0);
        QTest::qWait(300);
        QCOMPARE(anfragen(), bisZumSchliessen);
    }

    void faultyDeviceNeverShowsAValueInAWrongRow_data() {
        QTest::addColumn<QStringList>("fehler");
        QTest::newRow("drops the connection") << QStringList{"--drop-every", "20"};
        QTest::newRow("garbled answers") << QStringList{"--garble-every", "7"};
        QTest::newRow("truncated answers") << QStringList{"--truncate-every", "40"};
    }
    void faultyDeviceNeverShowsAValueInAWrongRow() {
        QFETCH(QStringList, fehler);
        TStation s;
        QVERIFY(s.starte(kFesteWerte + fehler));
        const QMap<QString, QString> erwartet{{"edtWert_T_AUSSEN", "-5,7"},
                                              {"edtWert_T_VORLAUF", "45,0"},
                                              {"edtWert_T_RUECK", "36,0"},
                                              {"edtSollwert_SOLL_HK", "21,5"}};
        // Every few requests the simulator drops, garbles or truncates. Over two passes each
        // watched edit may be empty but must not hold any other value than its own.
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(s.hintergrundDurchlauf());
            for (auto it = erwartet.begin(); it != erwartet.end(); ++it) {
                const QString t = s.text(it.key());
                QVERIFY2(t.isEmpty() || t == it.value(), qPrintable(it.key() + ": " + t));
            }
        }
        // Polling goes on by itself: the link is open again after the faults.
        QVERIFY(s.form->client()->IsConnected());
        QVERIFY(s.form->timer().TimerPoll->isActive());
    }

    void refusedConnectionLeavesAWorkingConnectionScreen() {
        QTcpServer frei;
        // Listening on port 0 yields a free port, and closing it again leaves a port that refuses
        // connections.
        QVERIFY(frei.listen(QHostAddress::LocalHost, 0));
        const quint16 port = frei.serverPort();
        frei.close(); // nothing listens there now
        TStation s;
        QVERIFY(s.starte(kFesteWerte, port));
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Verbindung);
        // A refused connect gives two messages: the connect error with host and port, then the
        // general connection error. It leaves the connection screen with the workbook read, no
        // connection and the button label back at its start text.
        QCOMPARE(s.meldungen.meldungen.size(), 2);
        QVERIFY(s.meldungen.meldungen[0].startsWith(
            QStringLiteral("Connect failed: Verbindungsfehler zu 127.0.0.1:%1 - ").arg(port)));
        QVERIFY(s.meldungen.meldungen[1].startsWith(
            QStringLiteral("Verbindungsfehler: Verbindungsfehler zu ")));
        QVERIFY(s.form->zustand().excelGelesen);
        QVERIFY(!s.form->zustand().Verbunden);
        QCOMPARE(s.form->verbindung()->LblVerbindenMitGerät->text(),
                 QStringLiteral("Verbinden mit Gerät"));
    }
};

QTEST_MAIN(TestLiveWerte)
#include "tst_livewerte.moc"
