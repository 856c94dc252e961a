// One poll pass against the simulator charging 0, 5 and 20 ms per request, one request per
// row beside grouped reading ("Register gebündelt lesen", gap 4), for
//   (a) the example control file,
//   (b) 300 rows (150 read, 150 read-write),
//   (c) 1000 + 1000 rows,
// each with the number of requests it made, beside a raw-socket loop that sends the same
// requests to the same simulator (what the link allows at best).
// Goal: grouped, (b) at 20 ms per request within the 5-s poll interval, (c) too.

#include "catalogue/core/ExcelImport.h"
#include "common/GrosseSteuerdatei.h"
#include "common/Messung.h"
#include "common/RoheModbusSchleife.h"
#include "common/TSimProzess.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollDurchlauf.h"
#include "modbus/core/TRegisterBuendel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TAnfrage {
    quint8 fc;
    quint16 start;
    quint16 anzahl;
};

// The requests a pass makes when the device refuses nothing: each bundle once, the other
// value rows alone.
std::vector<TAnfrage> anfragenVon(const TAbfragePlan& p, const TBündelPlan* b) {
    std::vector<TAnfrage> liste;
    QSet<int> gesendet;
    const auto tabelle = [&](const QList<TAbfrageZeile>& zeilen, quint8 fc, bool lesen) {
        for (int i = 0; i < zeilen.size(); ++i) {
            const TAbfrageZeile& z = zeilen.at(i);
            if (z.art != TAbfrageZeile::Art::Wert || z.adr < 0)
                continue;
            const int k = b ? (lesen ? b->lese : b->schreib).at(i) : -1;
            if (k < 0)
                liste.push_back({fc, quint16(z.adr), quint16(lesen ? z.anzReg : 1)});
            else if (!gesendet.contains(k)) {
                gesendet.insert(k);
                liste.push_back({fc, b->bündel.at(k).start, b->bündel.at(k).anzahl});
            }
        }
    };
    tabelle(p.lese, 4, true);
    tabelle(p.schreib, 3, false);
    return liste;
}

double zeitMs(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    const QString dreihundert = ordner.filePath(QStringLiteral("300.xlsx"));
    const QString gross = ordner.filePath(QStringLiteral("2000.xlsx"));
    if (!GrosseSteuerdatei::schreibe(dreihundert, 3) || !GrosseSteuerdatei::schreibe(gross)) {
        std::fprintf(stderr, "cannot write the control files\n");
        return 1;
    }
    struct TFall {
        const char* name;
        QString datei;
    };
    const std::vector<TFall> fälle{
        {"(a) example file", QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx")},
        {"(b) 300 rows", dreihundert},
        {"(c) 1000+1000 rows", gross}};

    std::printf("%-20s %6s | %-22s | %-22s | %-28s\n", "case", "delay", "one request per row",
                "grouped (gap 4)", "raw socket: per row / grouped");
    for (const TFall& fall : fälle) {
        TKatalogTabelle lesen, schreiben;
        LoadModbusSheets(fall.datei, &lesen, &schreiben);
        const TAbfragePlan plan = TAbfragePlan::ausTabellen(lesen, schreiben);
        const TBündelPlan bündel = TBündelPlan::bilde(plan, TBündelEinstellung::kStandardLücke);
        const auto einzelAnfragen = anfragenVon(plan, nullptr);
        const auto bündelAnfragen = anfragenVon(plan, &bündel);

        for (const int verzögerung : {0, 5, 20}) {
            TSimProzess sim;
            if (!sim.starte({"--control-file", fall.datei, "--speed", "0", "--delay-ms",
                             QString::number(verzögerung)})) {
                std::fprintf(stderr, "simulator did not start\n");
                return 1;
            }
            TModbusTCPClient client;
            client.Connect(QStringLiteral("127.0.0.1"), sim.port());
            RoheModbusSchleife roh(sim.port());
            std::atomic<bool> stop{false};
            std::atomic<int> unitId{1};
            TBündelZustand zustand;

            int anfragen[2] = {0, 0};
            const auto durchlauf = [&](bool gebündelt) {
                TPollKontext k{&stop, &unitId};
                if (gebündelt) {
                    k.bündel = &bündel;
                    k.bündelZustand = &zustand;
                }
                TPollDurchlauf pass(plan, client, k, {});
                // Every request takes a transaction id, failed ones too.
                const quint16 vorher = client.NewTransactionID();
                if (pass.beideTabellen([](const TZeilenErgebnis&) {}) !=
                    TPollDurchlauf::Ende::Vollstaendig) {
                    std::fprintf(stderr, "pass ended early: %s\n", qPrintable(pass.abbruchText()));
                    std::exit(1);
                }
                anfragen[gebündelt] = quint16(client.NewTransactionID() - vorher - 1);
            };
            const auto rohDurchlauf = [&](const std::vector<TAnfrage>& liste) {
                for (const TAnfrage& a : liste)
                    roh.lies(a.fc, a.start, a.anzahl);
            };

            // Few runs where one takes seconds; alternating, so load hits all alike.
            const int läufe = verzögerung == 0 ? 7 : (einzelAnfragen.size() > 500 ? 1 : 3);
            std::vector<double> einzeln, gebündelt, rohEinzeln, rohGebündelt;
            if (verzögerung == 0) {
                durchlauf(false); // warm-up: connection, caches
                durchlauf(true);
            }
            for (int i = 0; i < läufe; ++i) {
                einzeln.push_back(zeitMs([&] { durchlauf(false); }));
                gebündelt.push_back(zeitMs([&] { durchlauf(true); }));
                rohEinzeln.push_back(zeitMs([&] { rohDurchlauf(einzelAnfragen); }));
                rohGebündelt.push_back(zeitMs([&] { rohDurchlauf(bündelAnfragen); }));
            }
            if (anfragen[0] != int(einzelAnfragen.size()) ||
                anfragen[1] != int(bündelAnfragen.size())) {
                std::fprintf(stderr, "requests: %d/%d per row, %d/%d grouped\n", anfragen[0],
                             int(einzelAnfragen.size()), anfragen[1], int(bündelAnfragen.size()));
                return 1;
            }
            std::printf(
                "%-20s %3d ms | %9.1f ms %5d req | %9.1f ms %5d req | %9.1f ms / %9.1f ms\n",
                fall.name, verzögerung, median(einzeln), anfragen[0], median(gebündelt),
                anfragen[1], median(rohEinzeln), median(rohGebündelt));
            std::fflush(stdout);
        }
    }
    return 0;
}
