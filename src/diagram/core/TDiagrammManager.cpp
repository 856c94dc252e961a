/*
 * Holds the diagram's series as owned TMessreihe objects, the list of visible indices and the
 * recording flag, and parses German-format numbers for series limits. Measured values arrive
 * through AddMesswert or AddMesswertFuerZeile, but only while recording. They go through
 * anhaengen, which stamps them with the clock's "now", trims the series to the 24-hour window and
 * emits geaendert. Indices returned by AddMessreihe index both FMessreihen and FSichtbareReihen
 * until ClearMessreihen drops both together.
 */
#include "diagram/core/TDiagrammManager.h"

#include "common/core/DeutscheRegion.h"
#include "diagram/core/TUhr.h"
#include "diagram/core/Tageszahl.h"

#include <algorithm>
#include <cmath>

namespace Velmor {

std::optional<double> deutscheZahl(const QString& text) {
    QLocale loc = deutscheRegion();
    // RejectGroupSeparator makes "1.000" fail here, while grenzZahl, using default options, reads
    // it as 1000.
    loc.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = loc.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> grenzZahl(const QString& text) {
    bool ok = false;
    const double v = deutscheRegion().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

TReihenGrenzen reihenGrenzen(const QString& minText, const QString& maxText) {
    TReihenGrenzen g;
    g.min = grenzZahl(minText).value_or(0.0);
    g.max = grenzZahl(maxText).value_or(100.0);
    return g;
}

} // namespace Velmor

TDiagrammManager::TDiagrammManager(const TUhr& uhr, const std::atomic<bool>& appClosing,
                                   QObject* parent)
    : QObject(parent), FUhr(uhr), FAppClosing(appClosing) {}

TDiagrammManager::~TDiagrammManager() = default;

double TDiagrammManager::jetzt() const {
    return Velmor::zuTageszahl(FUhr.jetzt());
}

int TDiagrammManager::AddMessreihe(const QString& AKennung, const QString& ABez,
                                   const QString& AEinh, const QString& ABem, int AFarbe,
                                   bool AIstDual, double AMin, double AMax, double ASchnitt) {
    FMessreihen.push_back(std::make_unique<TMessreihe>(AKennung, ABez, AEinh, ABem, AFarbe,
                                                       AIstDual, AMin, AMax, ASchnitt));
    emit geaendert();
    // The new series is last, so its index is the size minus one.
    return int(FMessreihen.size()) - 1;
}

void TDiagrammManager::anhaengen(TMessreihe& r, double AWert) {
    const double t = jetzt();
    r.AddPunkt(t, AWert);
    // Day numbers in milliseconds, so that a point exactly 1440 minutes old stays.
    const qint64 grenzeMs = Velmor::tageszahlInMs(t) - qint64(Velmor::kFensterMinuten) * 60'000;
    r.EntferneAeltereAls(double(grenzeMs) / 86'400'000.0);
    emit geaendert();
}

void TDiagrammManager::AddMesswert(const QString& AKennung, double AWert) {
    if (!FAufzeichnungAktiv)
        return;
    // Only the first series with the identifier gets the value; later series with the same
    // identifier get nothing from here.
    for (const auto& r : FMessreihen) {
        if (r->Kennung() == AKennung) {
            anhaengen(*r, AWert);
            return;
        }
    }
}

void TDiagrammManager::AddMesswertFuerZeile(int tabelle, int zeile, double AWert) {
    // A tabelle of 0 is refused before the search, so a series whose quelleTabelle is 0 is never
    // fed through this path.
    if (!FAufzeichnungAktiv || tabelle == 0)
        return;
    for (const auto& r : FMessreihen) {
        if (r->quelleTabelle == tabelle && r->quelleZeile == zeile) {
            anhaengen(*r, AWert);
            return;
        }
    }
}

void TDiagrammManager::ClearMessreihen() {
    FMessreihen.clear();
    FSichtbareReihen.clear();
    emit geaendert();
}

bool TDiagrammManager::StartAufzeichnung() {
    // A second start returns false and keeps both the start time and the visible list.
    if (FAufzeichnungAktiv)
        return false;
    FAufzeichnungAktiv = true;
    FStartZeit = jetzt();
    // Series not yet shown are appended in index order behind those already visible, so the order
    // of earlier switches is kept.
    for (int i = 0; i < anzahl(); ++i)
        if (!FSichtbareReihen.contains(i))
            FSichtbareReihen.append(i);
    emit aufzeichnungGestartet(FStartZeit);
    emit geaendert();
    return true;
}

void TDiagrammManager::startZeitVorverlegen(double startZeit) {
    // The start time only moves back: an equal or later time is ignored and nothing is emitted.
    if (startZeit >= FStartZeit)
        return;
    FStartZeit = startZeit;
    emit startZeitGeaendert(FStartZeit);
    emit geaendert();
}

void TDiagrammManager::StopAufzeichnung() {
    // Stopping keeps the series and their points and emits nothing; later values are then dropped
    // by AddMesswert and AddMesswertFuerZeile.
    FAufzeichnungAktiv = false;
}

double TDiagrammManager::letztenZeitpunkt() const {
    double t = 0;
    bool gefunden = false;
    for (const auto& r : FMessreihen) {
        if (r->Punkte().empty())
            continue;
        const double z = r->letzterZeitpunkt();
        // The first series with points sets t, so only a manager without any points returns 0.
        t = gefunden ? std::max(t, z) : z;
        gefunden = true;
    }
    return t;
}

double TDiagrammManager::DurchschnittVonReihe(int index) const {
    const TMessreihe* r = reihe(index);
    // While the application closes, or for a bad index or an empty series, the average is 0.
    if (FAppClosing.load() || !r || r->Punkte().empty())
        return 0;
    double summe = 0;
    for (const TMesspunkt& p : r->Punkte())
        summe += p.Wert;
    return summe / double(r->Punkte().size());
}

TMessreihe* TDiagrammManager::reihe(int index) const {
    return index >= 0 && index < anzahl() ? FMessreihen[std::size_t(index)].get() : nullptr;
}

void TDiagrammManager::zeigeReihe(int index) {
    if (reihe(index) && !FSichtbareReihen.contains(index)) {
        FSichtbareReihen.append(index);
        emit geaendert();
    }
}

void TDiagrammManager::verbergeReihe(int index) {
    // removeAll drops every copy of the index; the signal fires only if at least one copy was
    // there.
    if (FSichtbareReihen.removeAll(index) > 0)
        emit geaendert();
}
