/*
 * Stores a series' points in a deque together with the times that start new stretches. AddPunkt
 * appends points and notices when time goes backwards. EntferneAeltereAls trims old points,
 * popping from the front while the order holds. VoranStellen puts earlier recordings in front. The
 * shared flag FAufsteigend chooses between that cheap front work and a scan of every point.
 */
#include "diagram/core/TMessreihe.h"

#include "diagram/core/Tageszahl.h"

#include <algorithm>

TMessreihe::TMessreihe(const QString& AKennung, const QString& ABez, const QString& AEinh,
                       const QString& ABem, int AFarbe, bool AIstDual, double AMin, double AMax,
                       double ASchnitt)
    : FKennung(AKennung), FBez(ABez), FEinh(AEinh), FBem(ABem), FFarbe(AFarbe),
      FIstDualWert(AIstDual), FMin(AMin), FMax(AMax), FSchnitt(ASchnitt) {}

void TMessreihe::AddPunkt(double AZeitpunkt, double AWert) {
    // Equal times keep the order ascending; only a strictly earlier time clears the flag, and only
    // the cut can set it again.
    if (!FPunkte.empty() && AZeitpunkt < FPunkte.back().Zeitpunkt)
        FAufsteigend = false;
    // VoranStellen sets this flag on an empty series, so the first point appended after prepended
    // data begins a stretch.
    if (FNeuerAbschnitt) {
        FAbschnitte.push_back(AZeitpunkt);
        FNeuerAbschnitt = false;
    }
    FPunkte.push_back({AZeitpunkt, AWert});
}

void TMessreihe::EntferneAeltereAls(double AZeitpunkt) {
    // Compared in whole milliseconds: two day numbers of the same instant may differ in
    // their last bit, and a point at the cut-off must stay.
    const qint64 grenze = Velmor::tageszahlInMs(AZeitpunkt);
    const auto aelter = [grenze](const TMesspunkt& p) {
        return Velmor::tageszahlInMs(p.Zeitpunkt) < grenze;
    };
    while (!FAbschnitte.empty() && Velmor::tageszahlInMs(FAbschnitte.front()) < grenze)
        FAbschnitte.pop_front();
    if (FAufsteigend) {
        // In order, the old points form a prefix, so popping stops at the first point that is
        // kept.
        while (!FPunkte.empty() && aelter(FPunkte.front()))
            FPunkte.pop_front();
        return;
    }
    FPunkte.erase(std::remove_if(FPunkte.begin(), FPunkte.end(), aelter), FPunkte.end());
    // Once the points from before the clock went back have aged out, the rest may be sorted again,
    // and later cuts take the fast path.
    FAufsteigend = std::is_sorted(
        FPunkte.begin(), FPunkte.end(),
        [](const TMesspunkt& a, const TMesspunkt& b) { return a.Zeitpunkt < b.Zeitpunkt; });
}

double TMessreihe::letzterZeitpunkt() const {
    if (FPunkte.empty())
        return 0;
    if (FAufsteigend)
        return FPunkte.back().Zeitpunkt;
    double t = FPunkte.front().Zeitpunkt;
    for (const TMesspunkt& p : FPunkte)
        t = std::max(t, p.Zeitpunkt);
    return t;
}

void TMessreihe::VoranStellen(const std::vector<TMesspunkt>& punkte,
                              const std::vector<double>& abschnitte) {
    if (punkte.empty())
        return;
    if (!FPunkte.empty()) {
        // Only the join is checked, front against the last prepended point; punkte itself is taken
        // as ascending.
        if (FPunkte.front().Zeitpunkt < punkte.back().Zeitpunkt)
            FAufsteigend = false;
        // The old first point now follows the prepended ones across a gap. It is pushed before the
        // new stretch times are inserted ahead of it, so the deque stays ascending.
        FAbschnitte.push_front(FPunkte.front().Zeitpunkt);
    } else {
        FNeuerAbschnitt = true; // the next point comes after the gap
    }
    FAbschnitte.insert(FAbschnitte.begin(), abschnitte.begin(), abschnitte.end());
    FPunkte.insert(FPunkte.begin(), punkte.begin(), punkte.end());
}
