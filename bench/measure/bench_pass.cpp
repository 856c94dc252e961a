// One poll pass over 1000 read and 1000 read-write rows against Qt's Modbus server on
// loopback, beside a minimal raw-socket loop that makes the same 2000 round trips (1000 FC 4,
// 1000 FC 3 frames) to the same server: what this machine can do at best.
// Goal: the pass within 1.3x of the raw loop.

#include "MessPlan.h"
#include "common/Messung.h"
#include "common/RoheModbusSchleife.h"
#include "common/TTestModbusServer.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollDurchlauf.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLaeufe = 9;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TTestModbusServer server;
    QList<quint16> werte;
    for (int i = 0; i <= MessPlan::kModule * MessPlan::kJeModul; ++i)
        werte << quint16(i * 7);
    server.setzeRegister(QModbusDataUnit::InputRegisters, 0, werte);
    server.setzeRegister(QModbusDataUnit::HoldingRegisters, 0, werte);

    const auto plan = MessPlan::erzeuge();
    const TAbfragePlan& p = *plan;
    TModbusTCPClient client;
    client.Connect(QStringLiteral("127.0.0.1"), server.port());
    RoheModbusSchleife roh(server.port());

    std::atomic<bool> stop{false};
    std::atomic<int> unitId{1};
    int ergebnisse = 0;
    int mitWert = 0;
    const auto durchlauf = [&] {
        TPollDurchlauf pass(p, client, {&stop, &unitId}, {});
        ergebnisse = mitWert = 0;
        const auto ende = pass.beideTabellen([&](const TZeilenErgebnis& e) {
            ++ergebnisse;
            mitWert += e.wertText ? 1 : 0;
        });
        if (ende != TPollDurchlauf::Ende::Vollstaendig) {
            std::fprintf(stderr, "pass ended early: %s\n", qPrintable(pass.abbruchText()));
            std::exit(1);
        }
    };
    const auto rohDurchlauf = [&] {
        for (const TAbfrageZeile& z : p.lese)
            if (z.art == TAbfrageZeile::Art::Wert)
                roh.lies(4, quint16(z.adr));
        for (const TAbfrageZeile& z : p.schreib)
            if (z.art == TAbfrageZeile::Art::Wert)
                roh.lies(3, quint16(z.adr));
    };
    const auto zeit = [](const auto& f) {
        QElapsedTimer t;
        t.start();
        f();
        return double(t.nsecsElapsed()) / 1e6;
    };

    durchlauf(); // warm-up: connection, caches
    rohDurchlauf();
    // Alternating runs, so load from other processes hits both alike.
    std::vector<double> pass, basis;
    for (int i = 0; i < kLaeufe; ++i) {
        pass.push_back(zeit(durchlauf));
        basis.push_back(zeit(rohDurchlauf));
    }
    if (ergebnisse != 2000 || mitWert != 2000) {
        std::fprintf(stderr, "pass gave %d results, %d with a value (expected 2000)\n", ergebnisse,
                     mitWert);
        return 1;
    }
    const double mp = median(pass), mb = median(basis);
    std::printf("poll pass 1000+1000 rows: %.1f ms (baseline raw-socket loop %.1f ms, ratio %.3f, "
                "goal <= 1.3), median of %d\n",
                mp, mb, mp / mb, kLaeufe);
    return 0;
}
