// Round trip of the Modbus client against Qt's Modbus server on loopback, side by side in one
// run with the clients a user might pick instead, all against the same server:
//   - a minimal raw-socket loop that sends the same bytes (what this machine can do),
//   - libmodbus (blocking, as Velmor's client),
//   - Qt's QModbusTcpClient driven by its event loop (one request at a time).
// Goal: Velmor's client within 1.15x of the raw loop and at least as fast as both peers.

#include "common/RoheModbusSchleife.h"
#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QModbusReply>
#include <QModbusTcpClient>
#include <QUrl>

#ifdef VELMOR_MIT_LIBMODBUS
#include <modbus.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
using Anfrage = std::function<void()>;

// The candidates run in alternating blocks, so load from other processes hits all alike; the
// medians of the per-call block means count.
std::vector<double> messe(const std::vector<Anfrage>& kandidaten) {
    constexpr int kBloecke = 40;
    constexpr int kProBlock = 100;
    std::vector<std::vector<double>> mittel(kandidaten.size());
    auto block = [](const Anfrage& f) {
        const auto t0 = Uhr::now();
        for (int i = 0; i < kProBlock; ++i)
            f();
        return std::chrono::duration<double, std::micro>(Uhr::now() - t0).count() / kProBlock;
    };
    for (int b = 0; b < kBloecke; ++b)
        for (std::size_t k = 0; k < kandidaten.size(); ++k)
            mittel[k].push_back(block(kandidaten[k]));
    std::vector<double> ergebnis;
    for (auto& v : mittel) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        ergebnis.push_back(v[v.size() / 2]);
    }
    return ergebnis;
}

// Qt's client: asynchronous, so each request waits in a local event loop for its reply.
class QtPeer {
public:
    explicit QtPeer(quint16 port) {
        m_client.setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                        QStringLiteral("127.0.0.1"));
        m_client.setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
        m_client.setTimeout(3000);
        m_client.setNumberOfRetries(0);
        QEventLoop warten;
        QObject::connect(
            &m_client, &QModbusDevice::stateChanged, &warten, [&](QModbusDevice::State s) {
                if (s == QModbusDevice::ConnectedState || s == QModbusDevice::UnconnectedState)
                    warten.quit();
            });
        if (!m_client.connectDevice()) {
            std::fprintf(stderr, "QModbusTcpClient: %s\n", qPrintable(m_client.errorString()));
            std::exit(1);
        }
        if (m_client.state() != QModbusDevice::ConnectedState)
            warten.exec();
        if (m_client.state() != QModbusDevice::ConnectedState) {
            std::fprintf(stderr, "QModbusTcpClient: keine Verbindung\n");
            std::exit(1);
        }
    }
    void lies(quint16 adr, quint16 anzahl) {
        warte(m_client.sendReadRequest(
            QModbusDataUnit(QModbusDataUnit::InputRegisters, adr, anzahl), 1));
    }
    void schreibe(quint16 adr, quint16 wert) {
        warte(m_client.sendWriteRequest(
            QModbusDataUnit(QModbusDataUnit::HoldingRegisters, adr, QList<quint16>{wert}), 1));
    }

private:
    static void warte(QModbusReply* antwort) {
        if (!antwort)
            std::exit(1);
        if (!antwort->isFinished()) {
            QEventLoop warten;
            QObject::connect(antwort, &QModbusReply::finished, &warten, &QEventLoop::quit);
            warten.exec();
        }
        if (antwort->error() != QModbusDevice::NoError)
            std::exit(1);
        delete antwort;
    }
    QModbusTcpClient m_client;
};

#ifdef VELMOR_MIT_LIBMODBUS
class LibmodbusPeer {
public:
    explicit LibmodbusPeer(quint16 port) : m_ctx(modbus_new_tcp("127.0.0.1", port)) {
        if (!m_ctx || modbus_connect(m_ctx) != 0) {
            std::fprintf(stderr, "libmodbus: keine Verbindung\n");
            std::exit(1);
        }
        modbus_set_slave(m_ctx, 1);
    }
    ~LibmodbusPeer() {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    LibmodbusPeer(const LibmodbusPeer&) = delete;
    LibmodbusPeer& operator=(const LibmodbusPeer&) = delete;
    void lies(int adr, int anzahl) {
        uint16_t regs[8];
        if (modbus_read_input_registers(m_ctx, adr, anzahl, regs) != anzahl)
            std::exit(1);
    }
    void schreibe(int adr, uint16_t wert) {
        if (modbus_write_registers(m_ctx, adr, 1, &wert) != 1)
            std::exit(1);
    }

private:
    modbus_t* m_ctx;
};
#endif

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TTestModbusServer server;
    server.setzeRegister(QModbusDataUnit::InputRegisters, 0, {0x41C8, 0x0000});

    TModbusTCPClient client;
    client.Connect(QStringLiteral("127.0.0.1"), server.port());
    RoheModbusSchleife roh(server.port());
    QtPeer qt(server.port());
#ifdef VELMOR_MIT_LIBMODBUS
    LibmodbusPeer libmodbus(server.port());
#endif

    struct Fall {
        const char* name;
        QByteArray rahmen;
        Anfrage client;
        Anfrage qt;
        Anfrage libmodbus;
    };
    const Fall faelle[] = {
        {"ReadInputRegisters 1 reg", QByteArray::fromHex("000000000006010400000001"),
         [&] { client.ReadInputRegisters(1, 0, 1); }, [&] { qt.lies(0, 1); },
#ifdef VELMOR_MIT_LIBMODBUS
         [&] { libmodbus.lies(0, 1); }},
#else
         {}},
#endif
        {"ReadInputRegisters 2 regs", QByteArray::fromHex("000000000006010400000002"),
         [&] { client.ReadInputRegisters(1, 0, 2); }, [&] { qt.lies(0, 2); },
#ifdef VELMOR_MIT_LIBMODBUS
         [&] { libmodbus.lies(0, 2); }},
#else
         {}},
#endif
        {"WriteMultipleRegisters 1 reg", QByteArray::fromHex("00000000000901100064000102002A"),
         [&] { client.WriteMultipleRegisters(1, 100, {42}); }, [&] { qt.schreibe(100, 42); },
#ifdef VELMOR_MIT_LIBMODBUS
         [&] { libmodbus.schreibe(100, 42); }},
#else
         {}},
#endif
    };
    std::printf("Median per request in microseconds (same server, same run, alternating blocks)\n");
    std::printf("%-30s %9s %9s %10s %10s   %s\n", "", "Velmor", "raw loop", "libmodbus", "QtModbus",
                "Velmor/raw (goal <= 1.15)");
    for (const Fall& f : faelle) {
        std::vector<Anfrage> kandidaten{f.client, [&] { roh.austausch(f.rahmen); }, f.qt};
        if (f.libmodbus)
            kandidaten.push_back(f.libmodbus);
        messe(kandidaten); // warm-up
        const std::vector<double> e = messe(kandidaten);
        const double lib = e.size() > 3 ? e[3] : 0.0;
        std::printf("%-30s %9.2f %9.2f %10s %10.2f   %.3f\n", f.name, e[0], e[1],
                    e.size() > 3 ? qPrintable(QString::number(lib, 'f', 2)) : "n/a", e[2],
                    e[0] / e[1]);
    }
    return 0;
}
