#pragma once

#include "diagram/core/TMessreihe.h"

#include <QList>
#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TUhr;

namespace Velmor {
// The 24-hour window of a live series.
constexpr int kFensterMinuten = 1440;

// A number as a row shows it or the catalogue gives it, in the German format ("2,5");
// nullopt when the text is no number.
std::optional<double> deutscheZahl(const QString& text);

// A limit as a catalogue writes it, thousands points allowed: "1.000" is 1000, "2,5" is 2.5.
std::optional<double> grenzZahl(const QString& text);

// Limits of a series built from a row's `min` and `max` texts, read as German numbers with or
// without thousands points ("2,5" gives 2.5, "1.000" gives 1000); the row's texts stay as
// they are. Not a number: minimum 0, maximum 100.
struct TReihenGrenzen {
    double min = 0;
    double max = 100;
};
TReihenGrenzen reihenGrenzen(const QString& minText, const QString& maxText);
} // namespace Velmor

// The data side of the diagram: all recorded series, which of them are shown, and whether
// recording runs. Lives on the UI thread; the painting reads the series in place.
class TDiagrammManager : public QObject {
    Q_OBJECT
public:
    // `uhr` and `appClosing` must outlive the manager.
    TDiagrammManager(const TUhr& uhr, const std::atomic<bool>& appClosing,
                     QObject* parent = nullptr);
    ~TDiagrammManager() override;

    // Appends a series and returns its index.
    int AddMessreihe(const QString& AKennung, const QString& ABez, const QString& AEinh,
                     const QString& ABem, int AFarbe, bool AIstDual, double AMin, double AMax,
                     double ASchnitt);
    // Only while recording: appends (now, AWert) to the first series with this identifier
    // and cuts it to the last 24 hours.
    void AddMesswert(const QString& AKennung, double AWert);
    // Only while recording: the same for the series built from row `zeile` of `tabelle`.
    void AddMesswertFuerZeile(int tabelle, int zeile, double AWert);
    void ClearMessreihen();

    bool IstAufzeichnungAktiv() const { return FAufzeichnungAktiv; }
    bool AufzeichnungAktiv() const { return FAufzeichnungAktiv; }
    // Starts unless running (the start time is then kept); a new recording shows every
    // series. Returns whether a recording was started.
    bool StartAufzeichnung();
    void StopAufzeichnung();
    double StartZeit() const { return FStartZeit; }
    // The running recording reaches back further (points read back from the journal).
    void startZeitVorverlegen(double startZeit);

    // Latest time of all points of all series; 0 without points.
    double letztenZeitpunkt() const;
    double FindeLetztenZeitpunkt() const { return letztenZeitpunkt(); }
    double DurchschnittVonReihe(int index) const;

    int anzahl() const { return int(FMessreihen.size()); }
    TMessreihe* reihe(int index) const;
    const std::vector<std::unique_ptr<TMessreihe>>& Messreihen() const { return FMessreihen; }

    // Shown series (indices into the series list, in the order they were switched on).
    const QList<int>& sichtbareReihen() const { return FSichtbareReihen; }
    bool istSichtbar(int index) const { return FSichtbareReihen.contains(index); }
    void zeigeReihe(int index);
    void verbergeReihe(int index);

    int FHighlightIndex = -1;
    // Start times of the three change counters (day numbers; 0 = not running).
    double StartZeit1 = 0, StartZeit2 = 0, StartZeit3 = 0;

    const TUhr& uhr() const { return FUhr; }
    double jetzt() const;

signals:
    // Points, series or visibility changed: the drawing is out of date.
    void geaendert();
    void aufzeichnungGestartet(double startZeit);
    void startZeitGeaendert(double startZeit);

private:
    void anhaengen(TMessreihe& r, double AWert);

    const TUhr& FUhr;
    const std::atomic<bool>& FAppClosing;
    std::vector<std::unique_ptr<TMessreihe>> FMessreihen;
    QList<int> FSichtbareReihen;
    bool FAufzeichnungAktiv = false;
    double FStartZeit = 0;
};
