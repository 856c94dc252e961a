// Round trip of the Modbus client against Qt's Modbus server on loopback, beside a minimal
// raw-socket loop that sends the same bytes to the same server (what this machine can do).
// Goal: the client within 1.15x of the raw loop.

#include "common/RoheModbusSchleife.h"
#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

// Client and raw loop run in alternating blocks, so load from other processes hits both
// alike; the medians of the per-call block means count.
struct Ergebnis {
    double client;
    double roh;
};

Ergebnis messe(const std::function<void()>& client, const std::function<void()>& roh) {
    constexpr int kBloecke = 60;
    constexpr int kProBlock = 100;
    std::vector<double> c, r;
    auto block = [](const std::function<void()>& f) {
        const auto t0 = Uhr::now();
        for (int i = 0; i < kProBlock; ++i)
            f();
        return std::chrono::duration<double, std::micro>(Uhr::now() - t0).count() / kProBlock;
    };
    for (int b = 0; b < kBloecke; ++b) {
        c.push_back(block(client));
        r.push_back(block(roh));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {median(c), median(r)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TTestModbusServer server;
    server.setzeRegister(QModbusDataUnit::InputRegisters, 0, {0x41C8, 0x0000});

    TModbusTCPClient client;
    client.Connect(QStringLiteral("127.0.0.1"), server.port());
    RoheModbusSchleife roh(server.port());

    struct Fall {
        const char* name;
        QByteArray rahmen;
        std::function<void()> client;
    };
    const Fall faelle[] = {
        {"ReadInputRegisters 1 reg", QByteArray::fromHex("000000000006010400000001"),
         [&] { client.ReadInputRegisters(1, 0, 1); }},
        {"ReadInputRegisters 2 regs", QByteArray::fromHex("000000000006010400000002"),
         [&] { client.ReadInputRegisters(1, 0, 2); }},
        {"WriteMultipleRegisters 1 reg", QByteArray::fromHex("00000000000901100064000102002A"),
         [&] { client.WriteMultipleRegisters(1, 100, {42}); }},
    };
    for (const Fall& f : faelle) {
        const auto roheAnfrage = [&] { roh.austausch(f.rahmen); };
        messe(f.client, roheAnfrage); // warm-up
        const Ergebnis e = messe(f.client, roheAnfrage);
        std::printf("%-30s client %8.2f us   raw loop %8.2f us   ratio %.3f (goal <= 1.15)\n",
                    f.name, e.client, e.roh, e.client / e.roh);
    }
    return 0;
}
