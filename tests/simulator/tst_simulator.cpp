// velmor-sim as a program: started on a free port and read with the project's own client.

#include "common/TSimProzess.h"
#include "common/core/TFehler.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/Wertdekodierung.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>
#include <memory>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Fixture paths are built from the VELMOR_FIXTURES_DIR macro given at build time, so the tests
// find them from any working directory.
const QString kTypen = QStringLiteral(VELMOR_FIXTURES_DIR "/simulator/typen.csv");
const QString kGeraet = QStringLiteral(VELMOR_FIXTURES_DIR "/simulator/geraet.xlsx");

// The client connects on construction, and the caller owns it; dropping the pointer ends the
// connection.
std::unique_ptr<TModbusTCPClient> verbinde(quint16 port) {
    auto c = std::make_unique<TModbusTCPClient>();
    c->Connect(QStringLiteral("127.0.0.1"), port);
    return c;
}

// Runs a program to its end: exit code, stdout and stderr together.
QPair<int, QString> lauf(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELMOR_SIM_EXE), args);
    // A run that does not finish within kSimStartMs is killed and reported as exit code -1 with no
    // text, so every check on it fails.
    if (!p.waitForFinished(kSimStartMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString()};
    }
    // Standard output comes first, then standard error, so a text check does not depend on which
    // stream the program used.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}
} // namespace

// Each test starts its own simulator through TSimProzess with its own options, so no state carries
// over between tests or data rows.
class TestSimulator : public QObject {
    Q_OBJECT
private slots:
    void werteJedesTypsKommenAn_data();
    void werteJedesTypsKommenAn();
    void sollwertWirdZurueckgelesen_data();
    void sollwertWirdZurueckgelesen();
    void sollwertZiehtVorlauf();
    void stoerungen_data();
    void stoerungen();
    void gleicherStartwertGleicheWerte();
    void ausgabeJeVerbindungUndAnfrage();
    void aufrufFehler_data();
    void aufrufFehler();
    void belegterPort();
    void clientDerNichtLiestWirdGetrennt();
    void nimmtNachAnnahmefehlerWiederAn();
    void leerlaufTrennt();
};

void TestSimulator::werteJedesTypsKommenAn_data() {
    QTest::addColumn<QString>("kennung");
    QTest::addColumn<int>("adr");
    QTest::addColumn<int>("anzReg");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<QString>("wert"); // --set value
    QTest::addColumn<QString>("text"); // what the program shows

    // Each row gives an identifier from the types file, its address, register count, type and
    // scale, the value passed to --set, and the text expected from LeseZeilenText.
    QTest::newRow("int16 Zehntel negativ") << "I16Z" << 100 << 1 << "int16"
                                           << "0,1"
                                           << "-12,5"
                                           << "-12,5";
    QTest::newRow("uint16") << "U16" << 101 << 1 << "uint16"
                            << ""
                            << "1234"
                            << "1234";
    // One register is always shown signed; the device still sends the unsigned value.
    QTest::newRow("uint16 über 32767") << "U16H" << 102 << 1 << "uint16"
                                       << ""
                                       << "40000"
                                       << "-25536";
    QTest::newRow("float in einem Register") << "F1REG" << 103 << 1 << "float"
                                             << ""
                                             << "-3"
                                             << "-3";
    QTest::newRow("int32 negativ") << "I32" << 110 << 2 << "int32"
                                   << ""
                                   << "-100000"
                                   << "-100000";
    QTest::newRow("uint32") << "U32" << 112 << 2 << "uint32"
                            << ""
                            << "12345678"
                            << "12345678";
    // With scale 0,01 the set 1234,56 comes back shown with one decimal, as 1234,6.
    QTest::newRow("uint32 Hundertstel") << "U32H" << 114 << 2 << "uint32"
                                        << "0,01"
                                        << "1234,56"
                                        << "1234,6";
    // Without a scale a float is shown as a whole number: 21,6 becomes 22.
    QTest::newRow("float ohne Skal rundet") << "FLT" << 120 << 2 << "float"
                                            << ""
                                            << "21,6"
                                            << "22";
    // A value set with a decimal point is accepted and shown with a comma.
    QTest::newRow("float Faktor 1") << "FLT1" << 122 << 2 << "float"
                                    << "1"
                                    << "21.6"
                                    << "21,6";
    QTest::newRow("float Zehntel") << "FLTZ" << 124 << 2 << "float"
                                   << "0,1"
                                   << "-7,5"
                                   << "-7,5";
    QTest::newRow("bool") << "B1" << 130 << 1 << "bool"
                          << ""
                          << "1"
                          << "1";
    // With factor 2 a true bool reads as 2,0.
    QTest::newRow("bool Faktor 2") << "B2" << 131 << 2 << "bool"
                                   << "2"
                                   << "1"
                                   << "2,0";
    QTest::newRow("vier Register, erstes zählt") << "I64" << 140 << 4 << "int64"
                                                 << ""
                                                 << "777"
                                                 << "777";
}

void TestSimulator::werteJedesTypsKommenAn() {
    QFETCH(QString, kennung);
    QFETCH(int, adr);
    QFETCH(int, anzReg);
    QFETCH(QString, typ);
    QFETCH(QString, skal);
    QFETCH(QString, wert);
    QFETCH(QString, text);

    TSimProzess sim;
    // Speed 0 freezes simulated time, so the register holds exactly the value given by --set.
    QVERIFY(sim.starte({"--control-file", kTypen, "--speed", "0", "--set", kennung + "=" + wert}));
    auto client = verbinde(sim.port());
    const TRegisterListe regs = client->ReadInputRegisters(1, quint16(adr), quint16(anzReg));
    QCOMPARE(regs.size(), anzReg);
    // LeseZeilenText may give no value; "-" turns that case into a visible mismatch instead of an
    // empty string.
    QCOMPARE(LeseZeilenText(regs, anzReg, typ, skal).value_or("-"), text);
}

void TestSimulator::sollwertWirdZurueckgelesen_data() {
    QTest::addColumn<int>("adr");
    QTest::addColumn<QString>("skal");
    QTest::addColumn<bool>("einzeln"); // FC 6 instead of FC 16
    QTest::addColumn<QString>("startText");
    QTest::addColumn<quint16>("neu");
    QTest::addColumn<QString>("text");

    // SOLL_HK starts at 40 by --set; the others at the model's defaults.
    QTest::newRow("Zehntel über FC 16") << 200 << "0,1" << false << "40" << quint16(455) << "45,5";
    QTest::newRow("* 10 über FC 6") << 201 << "* 10" << true << "2" << quint16(25) << "2,5";
    QTest::newRow("Tausendstel") << 202 << "0,001" << false << "1,2" << quint16(1500) << "1,5";
    QTest::newRow("ohne Skal") << 203 << "" << false << "1" << quint16(2) << "2";
}

void TestSimulator::sollwertWirdZurueckgelesen() {
    QFETCH(int, adr);
    QFETCH(QString, skal);
    QFETCH(bool, einzeln);
    QFETCH(QString, startText);
    QFETCH(quint16, neu);
    QFETCH(QString, text);

    TSimProzess sim;
    QVERIFY(sim.starte({"--control-file", kGeraet, "--speed", "0", "--set", "SOLL_HK=40"}));
    auto client = verbinde(sim.port());
    TRegisterListe regs = client->ReadHoldingRegisters(1, quint16(adr), 1);
    QCOMPARE(regs.size(), 1);
    // The start value is checked first, so a write that changed nothing cannot pass by accident.
    QCOMPARE(SchreibZeilenText(regs[0], skal), startText);

    // Single-register and multi-register writes go through different request paths, and both must
    // land in the same holding register.
    if (einzeln)
        client->WriteSingleRegister(1, quint16(adr), neu);
    else
        client->WriteMultipleRegisters(1, quint16(adr), {neu});
    regs = client->ReadHoldingRegisters(1, quint16(adr), 1);
    QCOMPARE(regs.size(), 1);
    QCOMPARE(SchreibZeilenText(regs[0], skal), text);
}

void TestSimulator::sollwertZiehtVorlauf() {
    // One simulated hour per second; outdoor fixed well below the heating limit.
    TSimProzess sim;
    // Speed 3600 makes one wall-clock second one simulated hour.
    QVERIFY(sim.starte({"--control-file", kGeraet, "--speed", "3600", "--set", "T_AUSSEN=0"}));
    auto client = verbinde(sim.port());
    auto vorlauf = [&client] {
        return ModbusValueToDouble(client->ReadInputRegisters(1, 102, 2), "float", "1", true);
    };
    // The flow temperature is read from the two input registers at 102 as a float.
    QVERIFY2(vorlauf() < 40.0, "Start beim Sollwert 35");
    // Register 200 holds the setpoint with scale 0,1, as in the data rows above, so 550 sets 55,0.
    client->WriteMultipleRegisters(1, 200, {550});
    // The flow temperature must pass 50 within 30 s, following the raised setpoint.
    QTRY_VERIFY_WITH_TIMEOUT(vorlauf() > 50.0, 30000);
}

void TestSimulator::stoerungen_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("adr");
    QTest::addColumn<int>("anzahl");
    // One entry per request in order: "ok", "Fehler" (any failure), or the start of the
    // failure text. After a failure the client reconnects.
    QTest::addColumn<QStringList>("erwartet");
    QTest::addColumn<int>("mindestMs"); // least time for the first answer

    const QStringList ok{"ok"};
    // Rows: an exception on a listed address gives code 2 by default. A read of 110 to 111
    // overlaps the range 111-113 and gives the chosen code 4, while 101 is not listed and reads
    // fine.
    QTest::newRow("Ausnahme an der Adresse") << QStringList{"--exception-addr", "100"} << 1 << 100
                                             << 1 << QStringList{"Modbus exception: 2"} << 0;
    QTest::newRow("Ausnahme im gelesenen Bereich mit eigenem Code")
        << QStringList{"--exception-addr", "99,111-113", "--exception-code", "4"} << 1 << 110 << 2
        << QStringList{"Modbus exception: 4"} << 0;
    QTest::newRow("Ausnahme nur für genannte Adressen")
        << QStringList{"--exception-addr", "100"} << 1 << 101 << 1 << ok << 0;
    // A request to unit 1 when the simulator is unit 5 gets exception 11. With --any-unit, unit 9
    // is served.
    QTest::newRow("fremde Unit") << QStringList{"--unit", "5"} << 1 << 100 << 1
                                 << QStringList{"Modbus exception: 11"} << 0;
    QTest::newRow("eigene Unit") << QStringList{"--unit", "5"} << 5 << 100 << 1 << ok << 0;
    QTest::newRow("jede Unit") << QStringList{"--unit", "5", "--any-unit"} << 9 << 100 << 1 << ok
                               << 0;
    // Only the first answer is timed, so the 300 ms delay is checked once per row.
    QTest::newRow("Verzögerung") << QStringList{"--delay-ms", "300"} << 1 << 100 << 1 << ok << 300;
    // With every third request dropped, requests 3 and 6 fail; the reconnect in between lets 4 and
    // 5 succeed.
    QTest::newRow("jede dritte trennt")
        << QStringList{"--drop-every", "3"} << 1 << 100 << 1
        << QStringList{"ok", "ok", "Fehler", "ok", "ok", "Fehler"} << 0;
    // Every second answer is mangled, which the client reports as an unexpected response.
    QTest::newRow("verstümmelt") << QStringList{"--garble-every", "2"} << 1 << 100 << 1
                                 << QStringList{"ok",
                                                "Unexpected response to ReadInputRegisters: 04 ",
                                                "ok"}
                                 << 0;
    QTest::newRow("Stille nach zwei") << QStringList{"--silent-after", "2"} << 1 << 100 << 1
                                      << QStringList{"ok", "ok", "Fehler"} << 0;
    QTest::newRow("abgeschnitten") << QStringList{"--truncate-every", "2"} << 1 << 100 << 1
                                   << QStringList{"ok", "Fehler"} << 0;
}

void TestSimulator::stoerungen() {
    QFETCH(QStringList, args);
    QFETCH(int, unit);
    QFETCH(int, adr);
    QFETCH(int, anzahl);
    QFETCH(QStringList, erwartet);
    QFETCH(int, mindestMs);

    TSimProzess sim;
    QVERIFY(sim.starte(QStringList{"--control-file", kTypen, "--speed", "0"} + args));
    // The client is created lazily and thrown away after each failure, so the next request starts
    // on a fresh connection.
    std::unique_ptr<TModbusTCPClient> client;
    for (int i = 0; i < erwartet.size(); ++i) {
        if (!client)
            client = verbinde(sim.port());
        QElapsedTimer uhr;
        uhr.start();
        QString ergebnis = QStringLiteral("ok");
        try {
            const TRegisterListe regs =
                client->ReadInputRegisters(quint8(unit), quint16(adr), quint16(anzahl));
            // A QCOMPARE failure returns from the test, so a short answer ends the row even when
            // the loop has more requests.
            QCOMPARE(regs.size(), anzahl);
        } catch (const TFehler& e) {
            ergebnis = e.text();
            client.reset();
        }
        const QString soll = erwartet[i];
        const QString info = QStringLiteral("Anfrage %1: %2").arg(i + 1).arg(ergebnis);
        // Three kinds of expectation: exact "ok", any failure, or a failure text that starts with
        // the given words.
        if (soll == QLatin1String("ok"))
            QVERIFY2(ergebnis == soll, qPrintable(info));
        else if (soll == QLatin1String("Fehler"))
            QVERIFY2(ergebnis != QLatin1String("ok"), qPrintable(info));
        else
            QVERIFY2(ergebnis.startsWith(soll), qPrintable(info));
        if (i == 0)
            QVERIFY(uhr.elapsed() >= mindestMs);
    }
}

void TestSimulator::gleicherStartwertGleicheWerte() {
    // Time frozen: the registers are the model's start state, which only the seed decides.
    auto werte = [](const QString& seed) {
        TSimProzess sim;
        if (!sim.starte({"--control-file", kGeraet, "--speed", "0", "--seed", seed}))
            return TRegisterListe();
        auto client = verbinde(sim.port());
        return client->ReadInputRegisters(1, 100, 17);
    };
    const TRegisterListe a = werte("7");
    QCOMPARE(a.size(), 17);
    // The same seed must repeat the same 17 registers, and another seed must change at least one.
    QCOMPARE(werte("7"), a);
    QVERIFY(werte("8") != a);
}

void TestSimulator::ausgabeJeVerbindungUndAnfrage() {
    TSimProzess sim;
    QVERIFY(sim.starte({"--control-file", kTypen, "--speed", "0", "--verbose"}));
    {
        auto client = verbinde(sim.port());
        client->ReadInputRegisters(1, 110, 2);
    }
    // QTRY_VERIFY polls because the simulator writes its log asynchronously to the test.
    QTRY_VERIFY(sim.ausgabe().contains("Verbindung beendet: 127.0.0.1:"));
    const QString text = sim.ausgabe();
    // Exactly one connection line shows one client was logged once.
    QCOMPARE(text.count("Verbindung von 127.0.0.1:"), 1);
    // The regular expression accepts any client port and checks the unit, function code, address
    // and count of the one request.
    QVERIFY2(text.contains(QRegularExpression("Anfrage 1 von 127.0.0.1:\\d+: Unit 1, FC 4, "
                                              "Adr 110, Anz/Wert 2 -> ok")),
             qPrintable(text));
}

void TestSimulator::aufrufFehler_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");

    // The rows show the exit codes: 0 for help, 1 for command-line errors, 2 for problems with the
    // control file or its identifiers.
    QTest::newRow("Hilfe") << QStringList{"--help"} << 0 << "Aufruf: velmor-sim --control-file";
    QTest::newRow("ohne Steuerdatei") << QStringList{} << 1 << "Keine Steuerdatei angegeben";
    QTest::newRow("unbekannte Option") << QStringList{"--foo"} << 1 << "Unbekannte Option: foo";
    QTest::newRow("Port außerhalb")
        << QStringList{"-c", kTypen, "--port", "70000"} << 1
        << "Ungültiger Wert bei --port: \"70000\" (erlaubt 0 bis 65535).";
    // An address range written high to low, as 9-3, is rejected.
    QTest::newRow("Adressliste kaputt") << QStringList{"-c", kTypen, "--exception-addr", "9-3"} << 1
                                        << "Ungültige Adressliste bei --exception-addr";
    QTest::newRow("Datei fehlt") << QStringList{"-c", "/nicht/da.xlsx"} << 2
                                 << "Steuerdatei \"/nicht/da.xlsx\" kann nicht verwendet werden: "
                                    "Datei nicht gefunden.";
    QTest::newRow("falsches Format")
        << QStringList{"-c", VELMOR_FIXTURES_DIR "/simulator/steuerdatei.txt"} << 2
        << "Unbekanntes Dateiformat: .txt";
    QTest::newRow("Adresse keine Zahl")
        << QStringList{"-c", VELMOR_FIXTURES_DIR "/simulator/kaputt.csv"} << 2
        << "Adresse \"abc\" ist keine Registeradresse";
    QTest::newRow("unbekannte Kennung")
        << QStringList{"-c", kTypen, "--set", "XYZ=1"} << 2 << "Unbekannte Kennung: XYZ";
}

void TestSimulator::aufrufFehler() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    const auto [code, ausgabe] = lauf(args);
    // The text is checked before the exit code, so a failure prints the program's output.
    QVERIFY2(ausgabe.contains(text), qPrintable(ausgabe));
    QCOMPARE(code, exitCode);
}

void TestSimulator::belegterPort() {
    QTcpServer belegt;
    // Port 0 lets the system pick a free port. The server keeps it bound for the whole run, so the
    // simulator must find it taken.
    QVERIFY(belegt.listen(QHostAddress::LocalHost, 0));
    const auto [code, ausgabe] =
        lauf({"-c", kTypen, "--port", QString::number(belegt.serverPort())});
    QVERIFY2(
        ausgabe.contains(
            QStringLiteral("Port %1 an 127.0.0.1 ist bereits belegt.").arg(belegt.serverPort())),
        qPrintable(ausgabe));
    // A taken port ends with exit code 3.
    QCOMPARE(code, 3);
}

namespace {
// A plain socket to 127.0.0.1:port; -1 when the connect fails.
int roherSocket(quint16 port) {
    // SOCK_CLOEXEC keeps the socket from being inherited by processes started later in the test.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // On a failed connect the descriptor is closed before returning -1, so none leaks.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

// A client that sends and never reads is dropped once its answers pile up; the others are
// served meanwhile.
void TestSimulator::clientDerNichtLiestWirdGetrennt() {
    TSimProzess sim;
    QVERIFY(sim.starte({"--control-file", kTypen, "--speed", "0"}));
    const int gierig = roherSocket(sim.port());
    QVERIFY(gierig >= 0);
    // A 16 KiB receive buffer makes the answers back up quickly on the client side.
    const int klein = 16 * 1024;
    ::setsockopt(gierig, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
    QByteArray anfragen;
    for (int i = 0; i < 1000; ++i)
        anfragen += QByteArray::fromHex("000100000006010400640001");
    QElapsedTimer uhr;
    uhr.start();
    bool getrennt = false;
    while (!getrennt && uhr.elapsed() < 30000) {
        // MSG_DONTWAIT keeps the send from blocking when the buffers are full. MSG_NOSIGNAL turns
        // a write to a closed peer into an error instead of SIGPIPE.
        const ssize_t r = ::send(gierig, anfragen.constData(), size_t(anfragen.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break; // the simulator hung up
        // EAGAIN means the buffers are full. A short wait lets the simulator run and notice the
        // backlog.
        if (r < 0)
            QTest::qWait(20);
        getrennt = sim.ausgabe().contains(QStringLiteral("nimmt die Antworten nicht ab"));
    }
    // This is checked again with a timeout because the loop can end on the hang-up before the log
    // line has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(sim.ausgabe().contains(QStringLiteral("nimmt die Antworten nicht ab")),
                             5000);
    ::close(gierig);
    // A fresh client is still answered, so dropping one client did not stop the server.
    auto c = verbinde(sim.port());
    QCOMPARE(c->ReadInputRegisters(1, 100, 1).size(), 1);
}

// Out of file descriptors, accepting fails; once clients have gone the simulator accepts again.
void TestSimulator::nimmtNachAnnahmefehlerWiederAn() {
    TSimProzess sim;
    // The hook sets the open-file limit, soft and hard, to 40. The 60 connection attempts below
    // are meant to exhaust it.
    sim.setzeVorStart([] {
        rlimit r{40, 40};
        ::setrlimit(RLIMIT_NOFILE, &r);
    });
    QVERIFY(sim.starte({"--control-file", kTypen, "--speed", "0"}));
    QList<int> viele;
    // Connects that fail are skipped; only open descriptors are kept for closing.
    for (int i = 0; i < 60; ++i) {
        const int fd = roherSocket(sim.port());
        if (fd >= 0)
            viele.append(fd);
    }
    // Whether the kernel hands the simulator an accept error before the clients are served
    // depends on timing; without one there is nothing to resume from.
    QElapsedTimer warten;
    warten.start();
    // The accept error is waited for in 100 ms steps, for at most 10 s.
    while (!sim.ausgabe().contains(QStringLiteral("Verbindung konnte nicht angenommen werden")) &&
           warten.elapsed() < 10000)
        QTest::qWait(100);
    if (!sim.ausgabe().contains(QStringLiteral("Verbindung konnte nicht angenommen werden"))) {
        for (const int fd : viele)
            ::close(fd);
        QSKIP("Kein Annahmefehler aufgetreten (zeitabhängig); Wiederannahme nicht prüfbar");
    }
    // Closing every client frees descriptors on the simulator side once it sees the ends.
    for (const int fd : viele)
        ::close(fd);
    // Once the clients' ends are gone and the pause is over, a new client is served.
    QString letzter;
    QElapsedTimer uhr;
    uhr.start();
    bool bedient = false;
    // Connecting is retried for up to 15 s. Each try sets both time limits to 2000, so a stuck try
    // cannot use up the whole budget.
    while (!bedient && uhr.elapsed() < 15000) {
        try {
            auto c = std::make_unique<TModbusTCPClient>();
            c->setzeZeitlimits(2000, 2000);
            c->Connect(QStringLiteral("127.0.0.1"), sim.port());
            bedient = c->ReadInputRegisters(1, 100, 1).size() == 1;
        } catch (const TFehler& f) {
            // The last error text is kept so a final failure says why.
            letzter = f.text();
            QTest::qWait(200);
        }
    }
    QVERIFY2(bedient, qPrintable(letzter));
}

void TestSimulator::leerlaufTrennt() {
    TSimProzess sim;
    // An idle timeout of 1 s with a client that never sends anything.
    QVERIFY(sim.starte({"--control-file", kTypen, "--speed", "0", "--idle-timeout", "1"}));
    const int fd = roherSocket(sim.port());
    QVERIFY(fd >= 0);
    // A 5 s receive timeout keeps recv from blocking forever if the simulator never closes.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c = 0;
    QElapsedTimer uhr;
    uhr.start();
    // recv returning 0 means the peer closed the connection in an orderly way.
    QCOMPARE(::recv(fd, &c, 1, 0), ssize_t(0)); // closed by the simulator
    // Under 4 s shows the close came from the idle timeout and not from the 5 s receive limit.
    QVERIFY(uhr.elapsed() < 4000);
    ::close(fd);
    QTRY_VERIFY(sim.ausgabe().contains(QStringLiteral("ohne Anfrage seit 1 s")));
}

// QTEST_GUILESS_MAIN builds only a QCoreApplication, since these tests use sockets and processes
// but no widgets.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
