/*
 * These tests run one poll pass over a plan built from a read table and a read-write table. The
 * device is either an in-process Modbus test server, a scripted peer that never answers, or a raw
 * listening socket whose queue is full. Each test builds a TPollAufbau, which connects a client
 * and gives a TPollSteuerung the plan. A pass then runs on the calling thread through
 * ersterDurchlauf or on a worker through starteHintergrundDurchlauf, and its TZeilenErgebnis lists
 * arrive through the ergebnisse signal. The shared atomic closing flag stops a pass between rows.
 * init makes a fresh server, catalogue and plan for every test, and cleanup frees them.
 */
#include "catalogue/core/ExcelImport.h"
#include "common/KatalogZeilen.h"
#include "common/TSkriptPeer.h"
#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A small heat-pump catalogue: the computed row stands before one of its operands, the
// exception row sits at an address the server does not have.
struct Katalog {
    // The Setup calls run before fuelleKatalog fills the rows. The rows that hold only a
    // Bezeichnung get no result, so Außen to Wärme are rows 1 to 6 of table 1.
    TKatalogTabelle read, readWrite;
    Katalog() {
        SetupReadCDS(&read);
        SetupReadWriteCDS(&readWrite);
        fuelleKatalog(
            read,
            {
                {{"Bezeichnung", "Temperaturen"}},
                {{"Adr", "10"},
                 {"AnzReg", "1"},
                 {"Bezeichnung", "Außen"},
                 {"Typ", "int16"},
                 {"Skal", "0,1"},
                 {"Kennung", "T_AUSSEN"}},
                {{"Typ", "x"}, {"Bezeichnung", "Spreizung"}, {"Formel", "T_VORLAUF - T_RUECK"}},
                {{"Adr", "12"},
                 {"AnzReg", "2"},
                 {"Bezeichnung", "Vorlauf"},
                 {"Typ", "float"},
                 {"Skal", "1"},
                 {"Kennung", "T_VORLAUF"}},
                {{"Adr", "14"},
                 {"AnzReg", "2"},
                 {"Bezeichnung", "Rücklauf"},
                 {"Typ", "float"},
                 {"Skal", "1"},
                 {"Kennung", "T_RUECK"}},
                {{"Adr", "20000"},
                 {"AnzReg", "1"},
                 {"Bezeichnung", "Fehlt"},
                 {"Typ", "uint16"},
                 {"Kennung", "FEHLT"}},
                {{"Adr", "20"},
                 {"AnzReg", "2"},
                 {"Bezeichnung", "Wärme"},
                 {"Typ", " UInt32 "},
                 {"Kennung", "E_WAERME"}},
                {{"Bezeichnung", "Ende"}},
            });
        // Table 2 holds the read-write rows, five of them going by the results checked below.
        fuelleKatalog(readWrite, sollwertZeilen());
    }
};

// Keeps only results that carry a value text, keyed by (table, row number). A row without a value
// is absent from the map, and a later result for the same row overwrites an earlier one.
QMap<QPair<int, int>, QString> werte(const QList<TZeilenErgebnis>& erg) {
    QMap<QPair<int, int>, QString> m;
    for (const auto& e : erg)
        if (e.wertText)
            m[{e.tabelle, e.zeilenNr}] = *e.wertText;
    return m;
}
// A connected client and a poll controller over the plan.
struct TPollAufbau {
    // Members are built in declaration order, so client and closing exist before steuerung
    // receives references to them.
    TModbusTCPClient client;
    std::atomic<bool> closing;
    TPollSteuerung steuerung;
    TPollAufbau(quint16 port, std::shared_ptr<const TAbfragePlan> plan, bool stop)
        : closing(stop), steuerung(client, closing) {
        // The client is connected before the plan is set, so the first pass finds an open link.
        client.Connect(QStringLiteral("127.0.0.1"), port);
        steuerung.setPlan(std::move(plan));
    }
};

} // namespace

class TestPollDurchlauf : public QObject {
    Q_OBJECT

    TTestModbusServer* server = nullptr;
    Katalog* katalog = nullptr;
    std::shared_ptr<const TAbfragePlan> plan;

private slots:
    void init() {
        // Made anew for every test. Tests that delete it set the pointer to null, so cleanup's
        // delete does nothing then.
        server = new TTestModbusServer;
        server->setzeRegister(QModbusDataUnit::InputRegisters, 10,
                              {quint16(quint16(-57))});                                // -5,7 °C
        server->setzeRegister(QModbusDataUnit::InputRegisters, 12, {quint16(0x4234)}); // 45.0f
        server->setzeRegister(QModbusDataUnit::InputRegisters, 13, {quint16(0x0000)});
        server->setzeRegister(QModbusDataUnit::InputRegisters, 14, {quint16(0x4210)}); // 36.0f
        server->setzeRegister(QModbusDataUnit::InputRegisters, 15, {quint16(0x0000)});
        // Registers 20 and 21 read as 65536 for the UInt32 row, so the high word comes first: 1 ×
        // 65536 + 0.
        server->setzeRegister(QModbusDataUnit::InputRegisters, 20, {quint16(0x0001)});
        server->setzeRegister(QModbusDataUnit::InputRegisters, 21, {quint16(0x0000)});
        // Holding registers 100 to 104 give the read-write rows their values, expected as 21,5,
        // 4,5, 1,5, 7 and 2.
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 100, {quint16(215)});
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 101, {quint16(45)});
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 102, {quint16(1500)});
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 103, {quint16(7)});
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 104, {quint16(2)});
        katalog = new Katalog;
        plan = std::make_shared<TAbfragePlan>(
            TAbfragePlan::ausTabellen(katalog->read, katalog->readWrite));
    }
    void cleanup() {
        plan.reset();
        delete katalog;
        delete server;
        server = nullptr;
    }

    void passShowsEveryRowInItsPlace() {
        TPollAufbau a(server->port(), plan, false);
        TPollSteuerung& steuerung = a.steuerung;
        QSignalSpy spy(&steuerung, &TPollSteuerung::ergebnisse);

        // Two passes: the computed row before its operands uses the values the rows show.
        steuerung.ersterDurchlauf();
        steuerung.ersterDurchlauf();
        // Each pass run on the calling thread emits ergebnisse once here, and the second emission
        // is the one checked.
        QCOMPARE(spy.count(), 2);
        const auto erg = spy.at(1).at(0).value<QList<TZeilenErgebnis>>();
        const auto w = werte(erg);
        QCOMPARE(w.value({1, 1}), QStringLiteral("-5,7"));
        QCOMPARE(w.value({1, 2}), QStringLiteral("9,0")); // 45 - 36, computed
        QCOMPARE(w.value({1, 3}), QStringLiteral("45,0"));
        QCOMPARE(w.value({1, 4}), QStringLiteral("36,0"));
        QVERIFY(!w.contains({1, 5})); // exception: no value
        // The type " UInt32 ", with spaces and mixed case, is still read as 32 bits.
        QCOMPARE(w.value({1, 6}), QStringLiteral("65536"));
        QCOMPARE(w.value({2, 1}), QStringLiteral("21,5"));
        QCOMPARE(w.value({2, 2}), QStringLiteral("4,5"));
        QCOMPARE(w.value({2, 3}), QStringLiteral("1,5"));
        QCOMPARE(w.value({2, 4}), QStringLiteral("7"));
        QCOMPARE(w.value({2, 5}), QStringLiteral("2")); // the last read-write row too

        // The exception row leaves its text in the status line until the next value row.
        QString status;
        // If several results had row (1,5), the last one would win.
        for (const auto& e : erg) {
            if (e.tabelle == 1 && e.zeilenNr == 5)
                status = e.status;
        }
        QCOMPARE(status, QStringLiteral("Lesefehler: Modbus exception: 2"));
        QCOMPARE(erg.last().status, QStringLiteral("Keine Fehlermeldungen"));
    }

    void stopFlagEndsPassBeforeNextRow() {
        TPollAufbau a(server->port(), plan, false);
        TPollSteuerung& steuerung = a.steuerung;
        // Shutdown begins while the device answers the second row.
        server->beiAnfrage([&a](int n) {
            if (n == 2)
                a.closing = true;
        });
        QCOMPARE(steuerung.ersterDurchlauf(), TPollDurchlauf::Ende::Gestoppt);
        QCOMPARE(server->anfragen(), 2); // no request for the third row
    }

    void backgroundPassNeverOverlaps() {
        TPollAufbau a(server->port(), plan, false);
        TPollSteuerung& steuerung = a.steuerung;
        QSignalSpy ergebnisse(&steuerung, &TPollSteuerung::ergebnisse);
        QSignalSpy ende(&steuerung, &TPollSteuerung::durchlaufBeendet);
        QVERIFY(steuerung.starteHintergrundDurchlauf());
        // A second start must be refused while a pass runs. It may succeed only once the first
        // pass has already ended.
        QVERIFY(!steuerung.starteHintergrundDurchlauf() || !steuerung.laeuft());
        QVERIFY(ende.wait(10000));
        QList<TZeilenErgebnis> alle;
        // A background pass may deliver its rows in several emissions, so they are joined before
        // counting.
        for (const auto& args : ergebnisse)
            alle += args.at(0).value<QList<TZeilenErgebnis>>();
        QCOMPARE(alle.size(), 11); // 6 read rows + 5 read-write rows, in table order
        QCOMPARE(alle.first().zeilenNr, 1);
        QCOMPARE(alle.last().tabelle, 2);
        QCOMPARE(alle.last().zeilenNr, 5);
    }

    void resultsOfAStoppedPassNeverReachTheScreen() {
        TPollAufbau a(server->port(), plan, false);
        TPollSteuerung& steuerung = a.steuerung;
        QSignalSpy ergebnisse(&steuerung, &TPollSteuerung::ergebnisse);
        QSignalSpy ende(&steuerung, &TPollSteuerung::durchlaufBeendet);
        QVERIFY(steuerung.starteHintergrundDurchlauf());
        a.closing = true; // shutdown or disconnect while the pass runs
        // Waits for the worker, then leaves time for queued signals; neither results nor the end
        // signal may arrive.
        steuerung.warteAufEnde();
        QTest::qWait(50); // deliver whatever the worker posted
        QCOMPARE(ergebnisse.count(), 0);
        QCOMPARE(ende.count(), 0);
    }

    // A device that accepts and never answers costs a pass two time-outs, not one per row;
    // every row says why. Read grouped, a bundle's time-out counts as one as well.
    void silentDeviceCostsTwoTimeOuts_data() {
        QTest::addColumn<bool>("gebündelt");
        QTest::newRow("row by row") << false;
        QTest::newRow("grouped") << true;
    }
    void silentDeviceCostsTwoTimeOuts() {
        QFETCH(bool, gebündelt);
        TSkriptPeer stumm;
        TPollAufbau a(stumm.port(), plan, false);
        // The same expectation has to hold with bundling on and off.
        a.steuerung.setBündelung({gebündelt, TBündelEinstellung::kStandardLücke});
        a.client.setzeZeitlimits(500, 150);
        QSignalSpy spy(&a.steuerung, &TPollSteuerung::ergebnisse);
        QCOMPARE(a.steuerung.ersterDurchlauf(), TPollDurchlauf::Ende::Vollstaendig);
        // Ten device rows, yet only two requests reach the silent peer in one pass.
        QCOMPARE(stumm.anfragen().size(), 2);
        const auto erg = spy.at(0).at(0).value<QList<TZeilenErgebnis>>();
        int zeilen = 0;
        for (const auto& e : erg) {
            if (e.tabelle == 1 && e.zeilenNr == 2)
                continue; // the computed row asks no device
            QCOMPARE(e.status, QStringLiteral("Lesefehler: Read timed out"));
            ++zeilen;
        }
        // Eleven results minus the computed row.
        QCOMPARE(zeilen, 10);
        // The next pass tries again.
        a.steuerung.ersterDurchlauf();
        // A later pass sends two new requests instead of treating the device as gone for good.
        QCOMPARE(stumm.anfragen().size(), 4);
    }

    // The device goes away and comes back on the same port: each pass re-opens the link once,
    // fails the rest at once with the same text, and values come back by themselves.
    void lostLinkIsReopenedByThePass() {
        TPollAufbau a(server->port(), plan, false);
        // Without this setting, a lost link is not opened again during a pass.
        a.steuerung.setWiederVerbinden(true);
        const quint16 port = server->port();
        QSignalSpy spy(&a.steuerung, &TPollSteuerung::ergebnisse);
        a.steuerung.ersterDurchlauf();
        // The pointer is set to null so that cleanup does not delete the server twice.
        delete server;
        server = nullptr;
        const QString weg =
            QStringLiteral("Lesefehler: Verbindungsfehler zu 127.0.0.1:%1 - ConnectionRefusedError "
                           "(Connection refused)")
                .arg(port);
        for (int pass = 1; pass <= 2; ++pass) {
            a.steuerung.ersterDurchlauf();
            // The last emission belongs to the pass that just ran.
            const auto erg = spy.last().at(0).value<QList<TZeilenErgebnis>>();
            for (const auto& e : erg) {
                if (e.tabelle == 1 && e.zeilenNr == 2)
                    continue;
                QCOMPARE(e.status, weg);
                QVERIFY(!e.wertText);
            }
            // The failed re-open leaves the client disconnected after each pass, yet the next pass
            // still tries again.
            QVERIFY(!a.client.IsConnected());
        }
        // The new server listens on the old port. Only register 10 is set, so only row (1,1) is
        // checked.
        server = new TTestModbusServer(port);
        server->setzeRegister(QModbusDataUnit::InputRegisters, 10, {quint16(quint16(-57))});
        a.steuerung.ersterDurchlauf();
        QVERIFY(a.client.IsConnected());
        QCOMPARE(werte(spy.last().at(0).value<QList<TZeilenErgebnis>>()).value({1, 1}),
                 QStringLiteral("-5,7"));
    }

    // The device is gone and connecting to it hangs: a pass over every row costs one connect
    // time-out, not one per row.
    void goneDeviceCostsOneConnectTimeOut() {
        TPollAufbau a(server->port(), plan, false);
        a.client.setzeZeitlimits(300, 300);
        a.steuerung.setWiederVerbinden(true);
        const quint16 port = server->port();
        a.steuerung.ersterDurchlauf();
        delete server;
        server = nullptr;
        // A listener whose only queue place is taken: further connects are never answered.
        const int lauscher = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int eins = 1;
        ::setsockopt(lauscher, SOL_SOCKET, SO_REUSEADDR, &eins, sizeof eins);
        sockaddr_in adr{};
        adr.sin_family = AF_INET;
        adr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        adr.sin_port = htons(port);
        QVERIFY(::bind(lauscher, reinterpret_cast<sockaddr*>(&adr), sizeof adr) == 0);
        // With a backlog of 0, the connect below takes the only queue place, and later connects
        // get no answer until they time out.
        QVERIFY(::listen(lauscher, 0) == 0);
        const int fueller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(::connect(fueller, reinterpret_cast<sockaddr*>(&adr), sizeof adr) == 0);

        QSignalSpy spy(&a.steuerung, &TPollSteuerung::ergebnisse);
        for (int pass = 0; pass < 2; ++pass) {
            QElapsedTimer uhr;
            uhr.start();
            a.steuerung.ersterDurchlauf();
            // With a 300 ms connect limit, one attempt per row over ten rows would take about 3 s.
            // The 1200 ms bound allows only a single attempt per pass.
            QVERIFY2(uhr.elapsed() < 1200, qPrintable(QString::number(uhr.elapsed())));
            const auto erg = spy.last().at(0).value<QList<TZeilenErgebnis>>();
            QCOMPARE(erg.last().status,
                     QStringLiteral("Lesefehler: Verbindungsfehler zu 127.0.0.1:%1 - "
                                    "SocketTimeoutError (Connect timed out)")
                         .arg(port));
            // The first and last rows carry the same connect failure text.
            QCOMPARE(erg.first().status, erg.last().status);
        }
        ::close(fueller);
        ::close(lauscher);
    }

    // Without a connect by the operator (or after a disconnect) nothing is re-opened.
    void noReopenWithoutTheOperator() {
        TPollAufbau a(server->port(), plan, false);
        // Close plays the operator's disconnect, after which a pass must not open the link.
        a.client.Close();
        QSignalSpy spy(&a.steuerung, &TPollSteuerung::ergebnisse);
        a.steuerung.ersterDurchlauf();
        QVERIFY(!a.client.IsConnected());
        // The first row already reports that the link is not connected, and no connect is
        // attempted.
        QCOMPARE(spy.last().at(0).value<QList<TZeilenErgebnis>>().first().status,
                 QStringLiteral("Lesefehler: Not connected"));
    }
};

QTEST_GUILESS_MAIN(TestPollDurchlauf)
#include "tst_polldurchlauf.moc"
