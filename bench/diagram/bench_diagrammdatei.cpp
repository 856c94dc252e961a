// Export and import of 28 x 2880 points, beside a baseline that writes and parses the same
// numbers with plain QByteArray and strtod.

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// 28 series of 2880 points each. At the 30-second clock step used below, 2880 ticks span exactly
// 24 hours (2880 × 30 s = 86 400 s).
constexpr int kReihen = 28;
constexpr int kPunkte = 2880;

// Takes the vector by value, so sorting leaves the caller's samples alone. Index size/2 picks the
// fifth of nine samples, and the vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// Runs f nine times with no warm-up and returns the median in milliseconds. A single slow first
// run lands at the end of the sorted list and does not move the result.
double miss(const std::function<void()>& f) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < 9; ++i) {
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TTestUhr uhr;
    std::atomic<bool> ende{false};
    TDiagrammManager m(uhr, ende);
    for (int r = 0; r < kReihen; ++r)
        m.AddMessreihe(QStringLiteral("R%1").arg(r), QStringLiteral("Reihe %1").arg(r), "°C", "", 0,
                       false, 0, 100, 0);
    m.StartAufzeichnung();
    for (int i = 0; i < kPunkte; ++i) {
        for (int r = 0; r < kReihen; ++r)
            m.AddMesswert(QStringLiteral("R%1").arg(r), 20 + (i * 7 + r * 13) % 400 / 10.0);
        uhr.weiter(30'000);
    }

    QByteArray datei;
    // The exported bytes are kept in datei, so the import below parses exactly what was just
    // written.
    const double export_ = miss([&]() { datei = TDiagrammDatei::schreiben(m, {}); });
    int gelesen = 0;
    const double import_ = miss([&]() {
        const TDiagrammDatei::TInhalt i = TDiagrammDatei::lesen(datei);
        // Series count times the first series' point count. A complete import gives 28 × 2880 = 80
        // 640.
        gelesen = int(i.reihen.size() * i.reihen.first().punkte.size());
    });

    // Baseline: the same numbers, written with QByteArray::number and read with strtod.
    QByteArray roh;
    const double basisSchreiben = miss([&]() {
        roh.clear();
        // Reserving the export's size keeps reallocation out of the baseline's timing.
        roh.reserve(datei.size());
        for (int j = 0; j < kPunkte; ++j) {
            // A fixed timestamp string, so the baseline spends no time formatting dates.
            roh += "31.01.2025, 14:00:05";
            for (const auto& r : m.Messreihen()) {
                roh += ';';
                roh += QByteArray::number(r->Punkte()[std::size_t(j)].Wert, 'g', 15);
            }
            roh += "\r\n";
        }
    });
    double summe = 0;
    const double basisLesen = miss([&]() {
        summe = 0;
        const char* p = roh.constData();
        const char* ende = p + roh.size();
        while (p < ende) {
            const char* zeilenEnde =
                static_cast<const char*>(memchr(p, '\n', std::size_t(ende - p)));
            if (!zeilenEnde)
                zeilenEnde = ende;
            const char* z = static_cast<const char*>(memchr(p, ';', std::size_t(zeilenEnde - p)));
            while (z && z < zeilenEnde) {
                char* weiter = nullptr;
                summe += std::strtod(z + 1, &weiter);
                // strtod stops at the next ';' or '\r'. The search for the next separator resumes
                // from that stop point, so each value is parsed once.
                z = static_cast<const char*>(memchr(weiter, ';', std::size_t(zeilenEnde - weiter)));
            }
            // Skips the '\n'. After the last line this lands past ende, which ends the loop.
            p = zeilenEnde + 1;
        }
    });

    std::printf("Datei: %.1f MB, %d Punkte gelesen\n", datei.size() / 1e6, gelesen);
    std::printf(
        "ExportNachCSV (schreiben):  %8.2f ms  (%.1f x Grundlinie; Ziel < 100 ms, <= 3 x)\n",
        export_, export_ / basisSchreiben);
    std::printf(
        "ImportVonCSV (lesen):       %8.2f ms  (%.1f x Grundlinie; Ziel < 100 ms, <= 3 x)\n",
        import_, import_ / basisLesen);
    std::printf("Grundlinie schreiben:       %8.2f ms\n", basisSchreiben);
    std::printf("Grundlinie lesen (strtod):  %8.2f ms\n", basisLesen);
    // The exit code depends on the parsed sum, so the strtod results are used. All written values
    // are positive, so the result is 0.
    return summe < 0 ? 1 : 0;
}
