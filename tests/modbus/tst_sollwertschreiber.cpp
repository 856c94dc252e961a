// The one write routine: scaling back, rounding, refusals. It reports its outcome and never
// opens a dialog or touches the poll timer.

#include "catalogue/core/ExcelImport.h"
#include "common/KatalogZeilen.h"
#include "common/TSkriptPeer.h"
#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TSollwertSchreiber.h"

#include <QtTest>

namespace {
// The read table stays empty, and only the setpoint rows fill the read-write half. Each call
// builds a fresh plan.
std::shared_ptr<const TAbfragePlan> schreibPlan() {
    TKatalogTabelle read, readWrite;
    SetupReadCDS(&read);
    SetupReadWriteCDS(&readWrite);
    fuelleKatalog(readWrite, sollwertZeilen());
    return std::make_shared<TAbfragePlan>(TAbfragePlan::ausTabellen(read, readWrite));
}

// The write routine with its own client, connected when a port is given.
struct TSchreibAufbau {
    // The declaration order matters. client and unit are constructed before schreiber, which binds
    // to both in its initializer.
    TModbusTCPClient client;
    std::atomic<int> unit{1};
    TSollwertSchreiber schreiber{client, unit};
    // A port of 0 leaves the client unconnected, which gives the "Nicht verbunden" cases.
    explicit TSchreibAufbau(quint16 port) {
        if (port)
            client.Connect(QStringLiteral("127.0.0.1"), port);
        schreiber.setPlan(schreibPlan());
    }
};
} // namespace

class TestSollwertSchreiber : public QObject {
    Q_OBJECT

    TTestModbusServer* server = nullptr;

private slots:
    // Qt runs init before every test function and every data row, so each write starts from
    // holding registers 100–104 = 215, 45, 1500, 7, 2.
    void init() {
        server = new TTestModbusServer;
        server->setzeRegister(QModbusDataUnit::HoldingRegisters, 100, {215, 45, 1500, 7, 2});
    }
    void cleanup() {
        delete server;
        server = nullptr;
    }

    void writeScalesBackAsTheRowShows_data() {
        QTest::addColumn<QString>("kennung");
        QTest::addColumn<double>("eingabe");
        QTest::addColumn<int>("adr");
        QTest::addColumn<int>("registerWert");
        // Skal 0,1 maps the entry to a register by multiplying by 10: 45 becomes 450.
        QTest::newRow("0,1 multiplies by 10") << "SOLL_HK" << 45.0 << 100 << 450;
        QTest::newRow("0,1 takes one decimal") << "SOLL_HK" << 17.5 << 100 << 175;
        // 17.25 × 10 = 172.5, which lies on a tie and rounds to even, giving 172.
        QTest::newRow("0,1 rounds a second decimal, ties to even")
            << "SOLL_HK" << 17.25 << 100 << 172;
        // "* 10" scales like 0,1.
        QTest::newRow("* 10 multiplies by 10") << "HYST" << 45.0 << 101 << 450;
        QTest::newRow("0,001 multiplies by 1000") << "DURCHFL" << 45.0 << 102 << 45000;
        QTest::newRow("0,001 takes three decimals") << "DURCHFL" << 1.234 << 102 << 1234;
        // A factor the writer does not scale by, here 2, leaves the entry unchanged.
        QTest::newRow("2 writes unchanged") << "FAKTOR" << 45.0 << 103 << 45;
        QTest::newRow("no Skal writes unchanged") << "MODUS" << 45.0 << 104 << 45;
        // 2.5 rounds to even, giving 2; 3.5 also rounds to even, giving 4.
        QTest::newRow("no Skal rounds 2,5 to even") << "MODUS" << 2.5 << 104 << 2;
        QTest::newRow("no Skal rounds 3,5 to even") << "MODUS" << 3.5 << 104 << 4;
    }
    void writeScalesBackAsTheRowShows() {
        QFETCH(QString, kennung);
        QFETCH(double, eingabe);
        QFETCH(int, adr);
        QFETCH(int, registerWert);
        TSchreibAufbau a(server->port());
        const TSchreibErgebnis e = a.schreiber.NeuenWertUebernehmen(kennung, eingabe);
        QVERIFY2(e.ok, qPrintable(e.text));
        QVERIFY(e.text.isEmpty());
        // Reads back one holding register at the row's address from the test server.
        QCOMPARE(int(server->register_(QModbusDataUnit::HoldingRegisters, adr, 1).value(0)),
                 registerWert);
    }

    void writeRefusals_data() {
        QTest::addColumn<QString>("kennung");
        QTest::addColumn<double>("eingabe");
        QTest::addColumn<QString>("meldungBeginn");
        QTest::newRow("negative value") << "MODUS" << -5.0 << "Write Fehler: ";
        // 70 × 1000 = 70000 exceeds a 16-bit register, so the write is refused.
        QTest::newRow("above 65535 after scaling") << "DURCHFL" << 70.0 << "Write Fehler: ";
        QTest::newRow("unknown Kennung") << "GIBTSNICHT" << 1.0 << "Ungültige Adresse";
    }
    void writeRefusals() {
        QFETCH(QString, kennung);
        QFETCH(double, eingabe);
        QFETCH(QString, meldungBeginn);
        TSchreibAufbau a(server->port());
        const TSchreibErgebnis e = a.schreiber.NeuenWertUebernehmen(kennung, eingabe);
        QVERIFY(!e.ok);
        QVERIFY2(e.text.startsWith(meldungBeginn), qPrintable(e.text));
        // Nothing reached the device.
        QCOMPARE(server->register_(QModbusDataUnit::HoldingRegisters, 100, 5),
                 (QList<quint16>{215, 45, 1500, 7, 2}));
    }

    // A device that takes the request but answers too late may still apply it: the outcome is
    // "not confirmed", not "not written", and says so; a refused link stays a plain failure.
    void unansweredWriteIsNotConfirmed() {
        // The scripted peer is expected to accept the connection and not answer within the
        // client's time limit.
        TSkriptPeer stumm({{QByteArray(), 0, false, 0}});
        TSchreibAufbau a(0);
        // The short limits keep the timeout quick. Connecting comes after them, so the limits
        // apply to this link.
        a.client.setzeZeitlimits(1000, 300);
        a.client.Connect(QStringLiteral("127.0.0.1"), stumm.port());
        const TSchreibErgebnis e = a.schreiber.NeuenWertUebernehmen(QStringLiteral("MODUS"), 1);
        QVERIFY(!e.ok);
        QVERIFY(e.unbestätigt);
        QCOMPARE(e.text, QStringLiteral("Write nicht bestätigt: Read timed out – das Gerät kann "
                                        "den Wert trotzdem übernommen haben. Der nächste Abruf "
                                        "zeigt den Wert im Gerät."));
        // An unconnected writer fails without sending anything, so its failure is not marked
        // unbestätigt.
        QVERIFY(!TSchreibAufbau(0)
                     .schreiber.NeuenWertUebernehmen(QStringLiteral("MODUS"), 1)
                     .unbestätigt);
    }

    void writeWithoutConnection() {
        TSchreibAufbau a(0); // not connected
        const TSchreibErgebnis e = a.schreiber.NeuenWertUebernehmen(QStringLiteral("MODUS"), 1);
        QVERIFY(!e.ok);
        QCOMPARE(e.text, QStringLiteral("Nicht verbunden"));
    }
};

QTEST_GUILESS_MAIN(TestSollwertSchreiber)
#include "tst_sollwertschreiber.moc"
