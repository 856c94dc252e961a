// Losing the device while polling: the simulator stops and comes back on the same port. The
// station needs no operator action: no box, the status line tells, values resume.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
// Simulator arguments shared by init and by the reconnect test; T_AUSSEN is preset to -5,7 so the
// first reading can be recognised in its field, decimal comma included.
const QStringList kWerte{"--control-file", kBeispiel, "--speed", "0", "--set", "T_AUSSEN=-5,7"};
} // namespace

// Each test gets its own simulator and form from init, and cleanup tears both down again.
class TestVerbindungsverlust : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    TSimProzess m_sim;
    TTestMeldungen m_meldungen;
    // Held by pointer so that init can build a new form for every test and cleanup can destroy it
    // before the simulator stops.
    std::unique_ptr<TForm1> m_form;

    // Looks up a measurement field by object name; a missing field yields "<fehlt>", so the
    // comparison fails with a readable value instead of dereferencing null.
    QString wert(const QString& name) const {
        auto* e = m_form->messwerte()->findChild<QLineEdit*>(name);
        return e ? e->text() : QStringLiteral("<fehlt>");
    }
    QString status() const { return m_form->verbindung()->lblStatusMeldungen->text(); }
    QString schritt2() const { return m_form->verbindung()->LblVerbindenMitGerät->text(); }
    // Runs one poll pass by calling the timer handler directly and waits up to 20 s for it to end;
    // the spy exists before the call, so an end signal emitted during the call is also counted.
    bool tick() {
        QSignalSpy ende(m_form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        m_form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }

private slots:
    void init() {
        QVERIFY(m_sim.starte(kWerte));
        schreibeEinstellungen(m_ordner.path(), simulatorEinstellungen(kBeispiel, m_sim.port()));
        m_form = std::make_unique<TForm1>(m_ordner.path(), &m_meldungen);
        m_form->show();
        // Checked right after show, so the first values must already be read by then.
        QCOMPARE(wert("edtWert_T_AUSSEN"), QStringLiteral("-5,7"));
    }
    void cleanup() {
        m_form.reset();
        m_sim.stoppe();
    }

    void deviceStopsAndComesBack() {
        // Kept so the simulator can restart on the port the written settings still name.
        const quint16 port = m_sim.port();
        m_sim.stoppe();
        // Three passes show the lost link stays quiet: no message, the error in the status line,
        // polling still running, the state still connected while step 2 offers to connect.
        for (int pass = 0; pass < 3; ++pass) {
            QVERIFY(tick());
            QVERIFY2(m_meldungen.meldungen.isEmpty(), qPrintable(m_meldungen.meldungen.join('|')));
            QVERIFY2(status().startsWith(
                         QStringLiteral("Lesefehler: Verbindungsfehler zu 127.0.0.1:%1").arg(port)),
                     qPrintable(status()));
            QVERIFY(m_form->timer().TimerPoll->isActive());
            QCOMPARE(schritt2(), QStringLiteral("Verbinden mit Gerät")); // the truth
            QVERIFY(m_form->zustand().Verbunden);
        }

        // Restarted with a different outside temperature, so a changed field proves that fresh
        // values arrived.
        QVERIFY(m_sim.starte(
            {"--control-file", kBeispiel, "--speed", "0", "--set", "T_AUSSEN=-3,2"}, port));
        QVERIFY(tick()); // within one tick after the device answers again
        QCOMPARE(wert("edtWert_T_AUSSEN"), QStringLiteral("-3,2"));
        QCOMPARE(status(), QStringLiteral("Keine Fehlermeldungen"));
        QCOMPARE(schritt2(), QStringLiteral("Verbindung hergestellt"));
        QVERIFY(m_meldungen.meldungen.isEmpty());
    }

    // While the link is lost, step 2 says "Verbinden mit Gerät", and a click does just that.
    void clickOnStep2WhileLostConnects() {
        const quint16 port = m_sim.port();
        // One failed pass puts the form into the lost-link state before the device comes back.
        m_sim.stoppe();
        QVERIFY(tick());
        QVERIFY(m_sim.starte(kWerte, port));
        m_form->verbindungsSchritte()->LblVerbindenMitGerätClick();
        QVERIFY(m_form->client()->IsConnected());
        QVERIFY(m_form->zustand().Verbunden);
        QCOMPARE(schritt2(), QStringLiteral("Verbindung hergestellt"));
        QVERIFY(m_form->timer().TimerPoll->isActive());
    }

    // The box stays for the operator who never connected.
    void neverConnectedStillGetsTheBox() {
        // The form starts connected, so this click disconnects instead.
        m_form->verbindungsSchritte()->LblVerbindenMitGerätClick(); // disconnect
        QVERIFY(!m_form->zustand().Verbunden);
        // Reading while disconnected must produce exactly one message and must not start polling.
        m_form->verbindungsSchritte()->ModbusWerteEinlesenASync();
        QCOMPARE(m_meldungen.meldungen.size(), 1);
        QCOMPARE(m_meldungen.meldungen.first(),
                 QString::fromUtf8(TVerbindungsSchritte::kNichtVerbunden));
        QVERIFY(!m_form->timer().TimerPoll->isActive());
    }
};

QTEST_MAIN(TestVerbindungsverlust)
#include "tst_verbindungsverlust.moc"
