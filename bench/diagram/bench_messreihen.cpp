// One recording tick with 28 full series (2880 points each): 28 appends, each with the
// 24-hour cut, beside 28 plain vector appends. Also the memory of 28 full series.

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TKurvenSuche.h"
#include "diagram/core/Tageszahl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {
constexpr int kReihen = 28;
constexpr int kPunkte = 2880;
constexpr int kTicks = 2000;

std::vector<double> proTick(const std::vector<qint64>& ns) {
    std::vector<double> v;
    for (qint64 n : ns)
        v.push_back(double(n) / 1000.0);
    return v;
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TTestUhr uhr;
    std::atomic<bool> ende{false};

    const size_t vorher = mallinfo2().uordblks;
    auto m = std::make_unique<TDiagrammManager>(uhr, ende);
    QStringList kennungen;
    for (int r = 0; r < kReihen; ++r) {
        kennungen << QStringLiteral("R%1").arg(r);
        m->AddMessreihe(kennungen.last(), kennungen.last(), "°C", "", 0, false, 0, 100, 0);
    }
    m->StartAufzeichnung();
    for (int i = 0; i < kPunkte; ++i) {
        for (const QString& k : kennungen)
            m->AddMesswert(k, i % 100);
        uhr.weiter(30'000);
    }
    const size_t speicher = mallinfo2().uordblks - vorher;

    // Store: every tick appends to all 28 full series and cuts one point off each.
    std::vector<qint64> store;
    QElapsedTimer t;
    for (int i = 0; i < kTicks; ++i) {
        t.start();
        for (const QString& k : kennungen)
            m->AddMesswert(k, i % 100);
        store.push_back(t.nsecsElapsed());
        uhr.weiter(30'000);
    }

    // Baseline: 28 plain vector appends of the same point type.
    std::vector<std::vector<TMesspunkt>> roh(kReihen);
    for (auto& v : roh)
        v.reserve(kPunkte + kTicks);
    std::vector<qint64> basis;
    double zeit = 46000;
    for (int i = 0; i < kTicks; ++i) {
        t.start();
        for (auto& v : roh)
            v.push_back({zeit, double(i % 100)});
        basis.push_back(t.nsecsElapsed());
        zeit += 30.0 / 86400;
    }

    // The curve search over 28 full series, the mouse on no point (every point is looked at).
    TKurvenSuche::TSuchParameter p;
    p.jetzt = Velmor::zuTageszahl(uhr.t);
    std::vector<qint64> suche;
    for (int i = 0; i < 50; ++i) {
        t.start();
        const auto e = TKurvenSuche::GetTooltipBeiPosition(*m, 1400 + i, 5, p);
        suche.push_back(t.nsecsElapsed());
        if (!e.text.isEmpty())
            std::printf("unerwarteter Treffer\n");
    }

    std::printf("Punkte je Reihe: %zu\n", m->reihe(0)->Punkte().size());
    std::printf("AddMesswert, 28 volle Reihen, ein Takt:   Median %8.2f us  (Ziel < 50 us)\n",
                median(proTick(store)));
    std::printf("Grundlinie 28 vector::push_back:           Median %8.2f us\n",
                median(proTick(basis)));
    std::printf("Speicher 28 volle Reihen:                  %8.2f MB  (Ziel < 3 MB)\n",
                double(speicher) / (1024.0 * 1024.0));
    std::printf("GetTooltipBeiPosition, 28 volle Reihen:    Median %8.2f us  (Ziel < 1000 us)\n",
                median(proTick(suche)));
    return 0;
}
