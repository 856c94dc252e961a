// Writes of orders and quick buttons through the station's setpoint writer leave the poll timer
// as it was.

#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TSollwertAdapter.h"
#include "modbus/core/TSollwertSchreiber.h"

#include <QTimer>
#include <QtTest>

// Each case checks two things: the writer's refusal text passes through the adapter, and the
// timer's active state is the same before and after.
class TestSollwertAdapter : public QObject {
    Q_OBJECT
private slots:
    // With no connection, "Nicht verbunden" wins even though SOLL_HK is unknown too, so the
    // connection check comes before the Kennung lookup.
    void refusedWriteKeepsThePollTimersState_data() {
        QTest::addColumn<bool>("verbunden");
        QTest::addColumn<bool>("pollVorher");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("unknown register, polling off")
            << true << false << QStringLiteral("Ungültige Adresse");
        QTest::newRow("unknown register, polling on")
            << true << true << QStringLiteral("Ungültige Adresse");
        QTest::newRow("not connected, polling on")
            << false << true << QStringLiteral("Nicht verbunden");
    }
    void refusedWriteKeepsThePollTimersState() {
        QFETCH(bool, verbunden);
        QFETCH(bool, pollVorher);
        QFETCH(QString, meldung);
        TTestModbusServer server;
        TModbusTCPClient client;
        if (verbunden)
            client.Connect(QStringLiteral("127.0.0.1"), server.port());
        // The 5 s interval keeps the timer from firing during the test. Only isActive is checked.
        QTimer TimerPoll;
        TimerPoll.setInterval(5000);
        if (pollVorher)
            TimerPoll.start();
        std::atomic<int> unit{1};
        // No plan is set on this writer, so no Kennung can be found, and a connected write fails
        // with "Ungültige Adresse".
        TSollwertSchreiber schreiber(client, unit);
        TSollwertAdapter adapter(schreiber, &TimerPoll);
        const TSchreibErgebnis e = adapter.schreibe(QStringLiteral("SOLL_HK"), 21);
        QVERIFY(!e.ok);
        // The writer's reason reaches the orders, which show it in the status and message line.
        QCOMPARE(e.text, meldung);
        // A refused write must neither stop a running timer nor start an idle one.
        QCOMPARE(TimerPoll.isActive(), pollVorher);
    }
};

QTEST_GUILESS_MAIN(TestSollwertAdapter)
#include "tst_sollwertadapter.moc"
