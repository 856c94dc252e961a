// The Modbus TCP client against Qt's own Modbus server (normal paths) and against a
// scripted peer (malformed, late and missing answers).

#include "common/TSkriptPeer.h"
#include "common/TTestModbusServer.h"
#include "common/core/TFehler.h"
#include "modbus/core/TModbusTCPClient.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so frames can be written with
// spaces between their fields.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// Runs f and returns the failure text, or "" when it did not throw.
template <typename F> QString fehlerVon(F&& f) {
    // Only TFehler is caught, so any other exception still ends the test. An empty return also
    // results from a TFehler whose text is empty.
    try {
        f();
    } catch (const TFehler& e) {
        return e.text();
    }
    return {};
}

// A port on 127.0.0.1 where nobody listens.
quint16 freierPort() {
    // Listening on port 0 lets the system pick a free port. The server closes when the function
    // returns, which leaves the port without a listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The names follow the Modbus function codes 3, 4, 6 and 16, but the enum values are 0 to 3. Data
// rows store them as int.
enum Funktion { FC3, FC4, FC6, FC16 };

// Time-outs of the tests that wait for one; the program's are 3 s.
constexpr int kKurzMs = 300;

// One call of the function under test; registers of a read, empty otherwise.
TRegisterListe rufe(TModbusTCPClient& c, Funktion f) {
    // Uses unit 1 and address 100 throughout. The reads ask for two registers, and FC16 writes the
    // single value 7.
    switch (f) {
    case FC3:
        return c.ReadHoldingRegisters(1, 100, 2);
    case FC4:
        return c.ReadInputRegisters(1, 100, 2);
    case FC6:
        c.WriteSingleRegister(1, 100, 7);
        return {};
    case FC16:
        c.WriteMultipleRegisters(1, 100, {7});
        return {};
    }
    return {};
}

} // namespace

// Needed so that QTest data columns and QFETCH can carry script steps and lists of them.
Q_DECLARE_METATYPE(TSkriptPeer::Schritt)
Q_DECLARE_METATYPE(QList<TSkriptPeer::Schritt>)

class TstModbusClient : public QObject {
    Q_OBJECT

private slots:
    void echterServer();
    void echterServerAusnahmen();
    void zweiFaeden();
    void anfrageRahmen_data();
    void anfrageRahmen();
    void antwortAuswertung_data();
    void antwortAuswertung();
    void transaktionsIdUeberlauf();
    void ohneSenden_data();
    void ohneSenden();
    void verbinden();
    void kaputterRahmenOeffneNeu_data();
    void kaputterRahmenOeffneNeu();
    void erneutesOeffnenScheitert();
    void spaeteAntwort_data();
    void spaeteAntwort();
    void fremdeAntworten_data();
    void fremdeAntworten();
    void eineFristJeAnfrage();
    void schliessenLiefertAusgang();
};

// Writes are read back through the server and through the client. 0x8000 and 0xFFFF check that the
// top bit survives both ways.
void TstModbusClient::echterServer() {
    TTestModbusServer server;
    server.setzeRegister(QModbusDataUnit::InputRegisters, 10, {0x1234, 0xFFFF, 0x0001});
    server.setzeRegister(QModbusDataUnit::HoldingRegisters, 20, {7, 8});

    TModbusTCPClient c;
    c.Connect(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(c.IsConnected());
    QCOMPARE(c.ReadInputRegisters(1, 10, 3), TRegisterListe({0x1234, 0xFFFF, 0x0001}));
    QCOMPARE(c.ReadHoldingRegisters(1, 20, 2), TRegisterListe({7, 8}));

    c.WriteSingleRegister(1, 30, 0xBEEF);
    QCOMPARE(server.register_(QModbusDataUnit::HoldingRegisters, 30, 1), QList<quint16>{0xBEEF});
    c.WriteMultipleRegisters(1, 40, {1, 0x8000, 0xFFFF});
    QCOMPARE(server.register_(QModbusDataUnit::HoldingRegisters, 40, 3),
             QList<quint16>({1, 0x8000, 0xFFFF}));
    QCOMPARE(c.ReadHoldingRegisters(1, 40, 3), TRegisterListe({1, 0x8000, 0xFFFF}));

    const TAusgang aus = c.Close();
    QVERIFY(aus.ok);
    QCOMPARE(aus.text, QString());
    QVERIFY(!c.IsConnected());
    QVERIFY(c.Close().ok); // closing twice is harmless
    // After Close, a call fails at once and does not reconnect.
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 10, 1); }), QStringLiteral("Not connected"));
}

// The test server has no register 20000, so each request gets exception answer 2. Only the FC3
// text adds the raw PDU, whose first byte 0x83 is function 3 with the Modbus exception bit 0x80
// set.
void TstModbusClient::echterServerAusnahmen() {
    TTestModbusServer server;
    TModbusTCPClient c;
    c.Connect(QStringLiteral("127.0.0.1"), server.port());
    // Beyond the server's map: illegal data address (2).
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 20000, 1); }),
             QStringLiteral("Modbus exception: 2"));
    QCOMPARE(fehlerVon([&] { c.ReadHoldingRegisters(1, 20000, 1); }),
             QStringLiteral("Modbus exception: 2. Roh PDU: 83 02  (ReadHoldingRegisters)"));
    QCOMPARE(fehlerVon([&] { c.WriteMultipleRegisters(1, 20000, {1}); }),
             QStringLiteral("Modbus exception: 2"));
    // The connection stays usable after exception answers.
    server.setzeRegister(QModbusDataUnit::InputRegisters, 5, {42});
    // Reading a register that now exists succeeds on the same connection.
    QCOMPARE(c.ReadInputRegisters(1, 5, 1), TRegisterListe{42});
}

// The poll worker and the UI thread share one client: answers must never cross.
void TstModbusClient::zweiFaeden() {
    // 200 registers hold 1000 + address, so every answer tells which address it belongs to.
    TTestModbusServer server;
    QList<quint16> werte;
    for (int i = 0; i < 200; ++i)
        werte.append(quint16(1000 + i));
    server.setzeRegister(QModbusDataUnit::InputRegisters, 0, werte);
    server.setzeRegister(QModbusDataUnit::HoldingRegisters, 0, werte);

    TModbusTCPClient c;
    c.Connect(QStringLiteral("127.0.0.1"), server.port());
    // Atomic because both threads count into it.
    std::atomic<int> falsch{0};
    auto arbeit = [&](bool eingang) {
        for (int i = 0; i < 300; ++i) {
            // (i * 7 + offset) % 199 stays within 0 to 198, so adr + 1 never passes the last set
            // register, 199. The offset of 3 keeps the two threads at different addresses in the
            // same step, so an answer given to the wrong thread shows up as a mismatch.
            const quint16 adr = quint16((i * 7 + (eingang ? 0 : 3)) % 199);
            try {
                const TRegisterListe r =
                    eingang ? c.ReadInputRegisters(1, adr, 2) : c.ReadHoldingRegisters(1, adr, 2);
                if (r != TRegisterListe({quint16(1000 + adr), quint16(1001 + adr)}))
                    ++falsch;
            } catch (const TFehler&) {
                ++falsch;
            }
        }
    };
    std::thread a(arbeit, true);
    std::thread b(arbeit, false);
    a.join();
    b.join();
    QCOMPARE(falsch.load(), 0);
}

void TstModbusClient::anfrageRahmen_data() {
    // Each expected request is the Modbus TCP frame that the call in anfrageRahmen makes with unit
    // 7 and address 0x0102.
    QTest::addColumn<int>("funktion");
    QTest::addColumn<TRegisterListe>("werte");
    QTest::addColumn<QByteArray>("erwartet");
    // Worked out: transaction 0001, protocol 0000, length 0006 (unit byte plus five PDU bytes),
    // unit 07, function 03, address 0102, count 0003.
    QTest::newRow("fc3") << int(FC3) << TRegisterListe{} << hex("000100000006070301020003");
    QTest::newRow("fc4") << int(FC4) << TRegisterListe{} << hex("000100000006070401020003");
    // The value 0x80FF goes out high byte first, in place of the count.
    QTest::newRow("fc6") << int(FC6) << TRegisterListe{} << hex("0001000000060706010280FF");
    QTest::newRow("fc16 two values")
        << int(FC16) << TRegisterListe{0x1234, 0xFFFF} << hex("00010000000B071001020002041234FFFF");
    TRegisterListe viele;
    // Length 0x0105 = 261 = 1 + 1 + 2 + 2 + 1 + 254. The count 0x7F is 127 registers and the byte
    // count 0xFE is 254.
    QByteArray vieleErwartet = hex("0001000001050710010200 7F FE");
    for (int i = 0; i < 127; ++i) {
        viele.append(quint16(0x0100 + i));
        // Each value 0x0100 + i is added high byte first.
        vieleErwartet.append(char(0x01)).append(char(i));
    }
    QTest::newRow("fc16 127 values, byte count 254") << int(FC16) << viele << vieleErwartet;
}

void TstModbusClient::anfrageRahmen() {
    QFETCH(int, funktion);
    QFETCH(TRegisterListe, werte);
    QFETCH(QByteArray, erwartet);
    // Only the request matters here; the answers may be refused.
    TSkriptPeer peer({{TSkriptPeer::rahmen(funktion == FC6 ? hex("060102FFFF") : hex("0300"))}});
    TModbusTCPClient c;
    // Short limits keep refused or unmatched answers from costing the program's 3 s.
    c.setzeZeitlimits(kKurzMs, kKurzMs);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    switch (Funktion(funktion)) {
    case FC3:
        fehlerVon([&] { c.ReadHoldingRegisters(7, 0x0102, 3); });
        break;
    case FC4:
        fehlerVon([&] { c.ReadInputRegisters(7, 0x0102, 3); });
        break;
    case FC6:
        fehlerVon([&] { c.WriteSingleRegister(7, 0x0102, 0x80FF); });
        break;
    case FC16:
        fehlerVon([&] { c.WriteMultipleRegisters(7, 0x0102, werte); });
        break;
    }
    // QList::value gives an empty array if no request arrived, so a missing request fails the
    // comparison instead of going out of range.
    QCOMPARE(peer.anfragen().value(0).toHex(' '), erwartet.toHex(' '));
}

void TstModbusClient::antwortAuswertung_data() {
    QTest::addColumn<int>("funktion");
    QTest::addColumn<TSkriptPeer::Schritt>("antwort");
    QTest::addColumn<TRegisterListe>("erwartet");
    QTest::addColumn<QString>("fehler");
    auto r = [](const char* pdu) { return TSkriptPeer::Schritt{TSkriptPeer::rahmen(hex(pdu))}; };
    const TRegisterListe keine;

    QTest::newRow("fc4 two registers")
        << int(FC4) << r("0404 0001 FFFE") << TRegisterListe{1, 0xFFFE} << "";
    // The byte count 6 announces more than the four data bytes present. The client takes the
    // registers that are there, without an error.
    QTest::newRow("fc4 byte count beyond data")
        << int(FC4) << r("0406 0001 0002") << TRegisterListe{1, 2} << "";
    // Byte count 3 holds one whole register plus a stray byte, and only the whole register is
    // returned.
    QTest::newRow("fc4 odd byte count") << int(FC4) << r("0403 0001 00") << TRegisterListe{1} << "";
    QTest::newRow("fc4 wrong transaction and unit id: no answer of ours")
        << int(FC4) << TSkriptPeer::Schritt{TSkriptPeer::rahmen(hex("04020005"), 0x7777, 9)}
        << keine << "Read timed out";
    QTest::newRow("fc4 exception") << int(FC4) << r("8402") << keine << "Modbus exception: 2";
    QTest::newRow("fc4 other function code: no answer of ours")
        << int(FC4) << r("03020001") << keine << "Read timed out";
    QTest::newRow("fc4 pdu of one byte")
        << int(FC4) << r("04") << keine << "Unexpected response to ReadInputRegisters: 04 ";
    // The length field 0 leaves no unit byte and no PDU, so the dump after the colon is empty.
    QTest::newRow("fc4 length field 0") << int(FC4) << TSkriptPeer::Schritt{hex("00010000000001")}
                                        << keine << "Unexpected response to ReadInputRegisters: ";
    QTest::newRow("fc3 one register") << int(FC3) << r("03021234") << TRegisterListe{0x1234} << "";
    QTest::newRow("fc3 exception with dump")
        << int(FC3) << r("8302") << keine
        << "Modbus exception: 2. Roh PDU: 83 02  (ReadHoldingRegisters)";
    QTest::newRow("fc3 other function code: no answer of ours")
        << int(FC3) << r("04020001") << keine << "Read timed out";
    // Length 1 carries only the unit byte. FC3 takes the empty PDU as an empty result.
    QTest::newRow("fc3 length field 1: empty, no error")
        << int(FC3) << TSkriptPeer::Schritt{hex("00010000000101")} << keine << "";
    QTest::newRow("fc6 echo") << int(FC6) << r("0600640007") << keine << "";
    QTest::newRow("fc6 short echo") << int(FC6) << r("060064") << keine
                                    << "Unexpected response to WriteSingleRegister06 00 64 ";
    QTest::newRow("fc6 exception")
        << int(FC6) << r("8603") << keine << "Modbus exception: 3   86 03 ";
    QTest::newRow("fc16 echo") << int(FC16) << r("1000640001") << keine << "";
    // An FC16 answer made of the function code alone is accepted.
    QTest::newRow("fc16 function code only") << int(FC16) << r("10") << keine << "";
    QTest::newRow("fc16 exception") << int(FC16) << r("9004") << keine << "Modbus exception: 4";
    QTest::newRow("fc16 other function code: no answer of ours")
        << int(FC16) << r("0600") << keine << "Read timed out";
    QTest::newRow("fc3 long exception answer: dump cut short")
        << int(FC3) << r(QByteArray("8302").append(QByteArray(100, 'F')).constData()) << keine
        << "Modbus exception: 2. Roh PDU: 83 02 " + QString("FF ").repeated(24) + QChar(0x2026) +
               " (ReadHoldingRegisters)";
    QTest::newRow("length field above 254")
        << int(FC4) << TSkriptPeer::Schritt{hex("000100000100010404")} << keine
        << "Invalid MBAP header";
    QTest::newRow("short header, then closed")
        << int(FC4) << TSkriptPeer::Schritt{hex("000100"), 0, true} << keine
        << "Invalid MBAP header";
    QTest::newRow("closed mid-PDU")
        << int(FC4) << TSkriptPeer::Schritt{hex("00010000000701040400"), 0, true} << keine
        << "Connection closed by peer";
}

void TstModbusClient::antwortAuswertung() {
    QFETCH(int, funktion);
    QFETCH(TSkriptPeer::Schritt, antwort);
    QFETCH(TRegisterListe, erwartet);
    QFETCH(QString, fehler);
    TSkriptPeer peer({antwort});
    TModbusTCPClient c;
    c.setzeZeitlimits(kKurzMs, kKurzMs);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    // 0xDEAD is a marker. When no error is expected, the comparison fails if the call's result was
    // never assigned.
    TRegisterListe ergebnis{0xDEAD};
    QCOMPARE(fehlerVon([&] { ergebnis = rufe(c, Funktion(funktion)); }), fehler);
    if (fehler.isEmpty())
        QCOMPARE(ergebnis, erwartet);
}

void TstModbusClient::transaktionsIdUeberlauf() {
    TModbusTCPClient c;
    QCOMPARE(c.NewTransactionID(), quint16(1));
    // The loop runs for i = 2 to 65534, which makes 65533 further calls after the first.
    for (int i = 2; i < 65535; ++i)
        c.NewTransactionID();
    // 65534 ids are used; the wire shows 65535 and then 1, never 0.
    TSkriptPeer peer({{TSkriptPeer::rahmen(hex("03020001"), 0xFFFF)},
                      {TSkriptPeer::rahmen(hex("03020002"), 1)}});
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    c.ReadHoldingRegisters(1, 0, 1);
    c.ReadHoldingRegisters(1, 0, 1);
    const QList<QByteArray> a = peer.anfragen();
    QCOMPARE(a.size(), 2);
    QCOMPARE(a[0].left(2), hex("FFFF"));
    QCOMPARE(a[1].left(2), hex("0001"));
    // After the wrap to 1, the counter goes on from there.
    QCOMPARE(c.NewTransactionID(), quint16(2));
}

void TstModbusClient::ohneSenden_data() {
    QTest::addColumn<bool>("verbunden");
    QTest::addColumn<int>("funktion");
    QTest::addColumn<int>("anzahlWerte");
    QTest::addColumn<QString>("fehler");
    QTest::newRow("fc16 no values")
        << true << int(FC16) << 0 << "WriteMultipleRegisters: keine Werte vorhanden";
    QTest::newRow("fc16 128 values")
        << true << int(FC16) << 128
        << "WriteMultipleRegisters: zu viele Werte (128, höchstens 127)";
    QTest::newRow("fc3 not connected") << false << int(FC3) << 0 << "Not connected";
    QTest::newRow("fc4 not connected") << false << int(FC4) << 0 << "Not connected";
    QTest::newRow("fc6 not connected") << false << int(FC6) << 0 << "Not connected";
    QTest::newRow("fc16 not connected: the socket's failure")
        << false << int(FC16) << 1 << "Socket is not connected";
}

void TstModbusClient::ohneSenden() {
    QFETCH(bool, verbunden);
    QFETCH(int, funktion);
    QFETCH(int, anzahlWerte);
    QFETCH(QString, fehler);
    TSkriptPeer peer({{TSkriptPeer::rahmen(hex("1000640001"))}});
    TModbusTCPClient c;
    if (verbunden)
        c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    const QString text = fehlerVon([&] {
        if (funktion == FC16)
            c.WriteMultipleRegisters(1, 0, TRegisterListe(anzahlWerte, 1));
        else
            rufe(c, Funktion(funktion));
    });
    QCOMPARE(text, fehler);
    // No row lets a request reach the peer, and the connection state is the same as before the
    // call.
    QVERIFY(peer.anfragen().isEmpty());
    QCOMPARE(c.IsConnected(), verbunden);
}

void TstModbusClient::verbinden() {
    TModbusTCPClient c;
    // An empty host fails before any socket is opened.
    QCOMPARE(fehlerVon([&] { c.Connect(QString(), 502); }), QStringLiteral("Kein Host angegeben"));
    const quint16 zu = freierPort();
    QCOMPARE(fehlerVon([&] { c.Connect(QStringLiteral("127.0.0.1"), zu); }),
             QStringLiteral("Verbindungsfehler zu 127.0.0.1:%1 - ConnectionRefusedError "
                            "(Connection refused)")
                 .arg(zu));
    QVERIFY(!c.IsConnected());

    TSkriptPeer peer({{TSkriptPeer::rahmen(hex("03020009"))}});
    c.Connect(QStringLiteral("localhost"), peer.port());
    QVERIFY(c.IsConnected());
    // Connected: another host (even an unusable one) changes nothing and raises nothing.
    QCOMPARE(fehlerVon([&] { c.Connect(QStringLiteral("host.invalid"), 1); }), QString());
    QCOMPARE(c.ReadHoldingRegisters(1, 0, 1), TRegisterListe{9});
    QCOMPARE(peer.verbindungen(), 1);
}

// After a broken frame or a peer that hung up, the next request runs on a fresh connection
// and never reads bytes left over from the previous answer.
void TstModbusClient::kaputterRahmenOeffneNeu_data() {
    QTest::addColumn<TSkriptPeer::Schritt>("erste");
    // The column verbindungen is the number of connections the peer sees over both requests.
    QTest::addColumn<int>("verbindungen");
    QTest::newRow("second frame after the answer")
        << TSkriptPeer::Schritt{TSkriptPeer::rahmen(hex("04020001")) +
                                TSkriptPeer::rahmen(hex("04020063"))}
        << 1;
    QTest::newRow("length field 0, more bytes behind")
        << TSkriptPeer::Schritt{hex("00010000000001") + TSkriptPeer::rahmen(hex("04020063"))} << 2;
    QTest::newRow("answer, then the peer hangs up")
        << TSkriptPeer::Schritt{TSkriptPeer::rahmen(hex("04020001")), 0, true} << 2;
    QTest::newRow("closed mid-PDU")
        << TSkriptPeer::Schritt{hex("0001000000070104040063"), 0, true} << 2;
}

void TstModbusClient::kaputterRahmenOeffneNeu() {
    QFETCH(TSkriptPeer::Schritt, erste);
    QFETCH(int, verbindungen);
    // The second step answers with transaction id 2, the id the second request carries.
    TSkriptPeer peer({erste, {TSkriptPeer::rahmen(hex("04020002"), 2)}});
    TModbusTCPClient c;
    c.setzeZeitlimits(kKurzMs, kKurzMs);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); });
    QTRY_COMPARE(peer.erledigt(), 1); // surplus bytes or the hang-up are on their way
    QCOMPARE(c.ReadInputRegisters(1, 0, 1), TRegisterListe{2});
    QCOMPARE(peer.verbindungen(), verbindungen);
}

void TstModbusClient::erneutesOeffnenScheitert() {
    TModbusTCPClient c;
    quint16 port = 0;
    {
        // The block scope destroys the peer before the second request, so nothing listens on the
        // port any more.
        TSkriptPeer peer({{hex("0001"), 0, true}});
        port = peer.port();
        c.Connect(QStringLiteral("127.0.0.1"), port);
        QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); }),
                 QStringLiteral("Invalid MBAP header"));
        QVERIFY(c.IsConnected()); // a failure leaves the client connected
    }
    // The device is gone: the re-open fails as this request's failure, then the client is
    // disconnected.
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); }),
             QStringLiteral("Verbindungsfehler zu 127.0.0.1:%1 - ConnectionRefusedError "
                            "(Connection refused)")
                 .arg(port));
    QVERIFY(!c.IsConnected());
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); }), QStringLiteral("Not connected"));
}

// Each row waits for the read time-out once.
void TstModbusClient::spaeteAntwort_data() {
    QTest::addColumn<TSkriptPeer::Schritt>("erste");
    QTest::newRow("whole answer too late")
        << TSkriptPeer::Schritt{TSkriptPeer::rahmen(hex("04020001")), kKurzMs + 300};
    // The header announces a PDU, but no byte of it ever comes.
    QTest::newRow("header, then silence") << TSkriptPeer::Schritt{hex("00010000000501")};
}

void TstModbusClient::spaeteAntwort() {
    QFETCH(TSkriptPeer::Schritt, erste);
    TSkriptPeer peer({erste, {TSkriptPeer::rahmen(hex("04020002"), 2)}});
    TModbusTCPClient c;
    c.setzeZeitlimits(kKurzMs, kKurzMs);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); }), QStringLiteral("Read timed out"));
    QVERIFY(c.IsConnected());
    // Asked again at once, while the late answer may still be on its way: it must not be
    // taken for this answer.
    QCOMPARE(c.ReadInputRegisters(1, 0, 1), TRegisterListe{2});
    // Two connections show that the second request ran on a new link, so bytes still due on the
    // first link cannot be read as its answer.
    QCOMPARE(peer.verbindungen(), 2);
}

// Frames that answer no request of ours are dropped and the client reads on to its own
// answer: a device that answers twice never moves a value to the next request.
void TstModbusClient::fremdeAntworten_data() {
    QTest::addColumn<QList<TSkriptPeer::Schritt>>("skript");
    using S = TSkriptPeer::Schritt;
    // Builds a frame with the given transaction id and unit. The first request is answered with id
    // 1, the second with id 2.
    const auto r = [](const char* pdu, quint16 tid, quint8 unit = 1) {
        return TSkriptPeer::rahmen(hex(pdu), tid, unit);
    };
    QTest::newRow("answers twice, the repeat comes late")
        << QList<S>{{r("04020001", 1) + r("04020001", 1)}, {r("04020002", 2)}};
    QTest::newRow("repeat of the first answer before the second")
        << QList<S>{{r("04020001", 1)}, {r("04020001", 1) + r("04020002", 2)}};
    QTest::newRow("wrong transaction id first")
        << QList<S>{{r("04020001", 1)}, {r("04020063", 7) + r("04020002", 2)}};
    QTest::newRow("wrong unit first")
        << QList<S>{{r("04020001", 1)}, {r("04020063", 2, 9) + r("04020002", 2)}};
    QTest::newRow("wrong function code first")
        << QList<S>{{r("04020001", 1)}, {r("03020063", 2) + r("04020002", 2)}};
    // An exception frame with a foreign id is dropped and is not reported as this request's
    // failure.
    QTest::newRow("exception to another request first")
        << QList<S>{{r("04020001", 1)}, {r("8402", 5) + r("04020002", 2)}};
}

void TstModbusClient::fremdeAntworten() {
    QFETCH(QList<TSkriptPeer::Schritt>, skript);
    TSkriptPeer peer(skript);
    TModbusTCPClient c;
    // The larger second limit leaves room for the foreign frames to be read and skipped before the
    // client's own answer.
    c.setzeZeitlimits(kKurzMs, 2000);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    QCOMPARE(c.ReadInputRegisters(1, 0, 1), TRegisterListe{1});
    QTRY_COMPARE(peer.erledigt(), 1);
    QTest::qWait(20); // a late repeat of the first answer is on its way
    QCOMPARE(c.ReadInputRegisters(1, 0, 1), TRegisterListe{2});
    // One connection: foreign frames are dropped without re-opening the link.
    QCOMPARE(peer.verbindungen(), 1);
}

// A peer that drips its answer byte by byte gets one deadline for the whole request, not
// one per read.
void TstModbusClient::eineFristJeAnfrage() {
    // The frame is sent one byte at a time with the step's 120 ms gaps. A deadline restarted at
    // each byte would never run out, so the time bound below holds only if one deadline covers the
    // whole request.
    TSkriptPeer peer({{TSkriptPeer::rahmen(hex("04020005")), 0, false, 120}});
    TModbusTCPClient c;
    c.setzeZeitlimits(kKurzMs, 1000);
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    QElapsedTimer uhr;
    uhr.start();
    QCOMPARE(fehlerVon([&] { c.ReadInputRegisters(1, 0, 1); }), QStringLiteral("Read timed out"));
    QVERIFY2(uhr.elapsed() < 1300, qPrintable(QString::number(uhr.elapsed())));
}

void TstModbusClient::schliessenLiefertAusgang() {
    TSkriptPeer peer;
    TModbusTCPClient c;
    c.Connect(QStringLiteral("127.0.0.1"), peer.port());
    const TAusgang aus = c.Close();
    QVERIFY(aus.ok);
    QVERIFY(!c.IsConnected());
    // Closed on purpose: a pass must not re-open it.
    QCOMPARE(fehlerVon([&] { c.VerbindeErneut(); }), QStringLiteral("Not connected"));
    // Gives any re-open attempt time to reach the peer before the connections are counted.
    QTest::qWait(50);
    QCOMPARE(peer.verbindungen(), 1);
}

QTEST_GUILESS_MAIN(TstModbusClient)
#include "tst_modbusclient.moc"
