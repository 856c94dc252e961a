#pragma once

#include <QString>
#include <deque>
#include <vector>

// One recorded point: time as a day number (local time) and the value.
struct TMesspunkt {
    double Zeitpunkt = 0;
    double Wert = 0;
};

// One recorded series. Points are appended in time order; the 24-hour cut removes from the
// front, so an append costs only what it removes.
class TMessreihe {
public:
    TMessreihe(const QString& AKennung, const QString& ABez, const QString& AEinh,
               const QString& ABem, int AFarbe, bool AIstDual, double AMin, double AMax,
               double ASchnitt);

    void AddPunkt(double AZeitpunkt, double AWert);
    // Removes every point strictly older than AZeitpunkt; a point at the cut-off stays.
    void EntferneAeltereAls(double AZeitpunkt);
    // Latest time of all points; 0 without points.
    double letzterZeitpunkt() const;
    // Puts earlier points (ascending) in front of the series, e.g. a recording read back
    // after a restart. `abschnitte`: times of points among them that begin a new stretch;
    // the first point already in the series begins one too.
    void VoranStellen(const std::vector<TMesspunkt>& punkte, const std::vector<double>& abschnitte);
    // Times of the points that begin a new stretch: no line joins them to the point before
    // (the program was off in between). Ascending.
    const std::deque<double>& Abschnitte() const { return FAbschnitte; }

    const QString& Kennung() const { return FKennung; }
    const QString& Bez() const { return FBez; }
    const QString& Einh() const { return FEinh; }
    const QString& Bem() const { return FBem; }
    int Farbe() const { return FFarbe; }
    bool IstDualWert() const { return FIstDualWert; }
    double Min() const { return FMin; }
    double Max() const { return FMax; }
    double Schnitt() const { return FSchnitt; }
    const std::deque<TMesspunkt>& Punkte() const { return FPunkte; }
    // Points in ascending time (always, unless the clock went back during the recording).
    bool aufsteigend() const { return FAufsteigend; }

    // The measurement row the series was built from (table 1 = read, 2 = read-write; 0 for
    // a series loaded from a file). Values reach the series by this row.
    int quelleTabelle = 0;
    int quelleZeile = 0;

private:
    QString FKennung;
    QString FBez;
    QString FEinh;
    QString FBem;
    int FFarbe = 0;
    bool FIstDualWert = false;
    double FMin = 0;
    double FMax = 0;
    double FSchnitt = 0;
    std::deque<TMesspunkt> FPunkte;
    std::deque<double> FAbschnitte;
    bool FNeuerAbschnitt = false;
    // False once a point arrived earlier than its predecessor (the clock went back, as
    // at the end of summer time); the cut then looks at every point.
    bool FAufsteigend = true;
};
