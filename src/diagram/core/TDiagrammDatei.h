#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDiagrammManager;
class TMessreihe;

// The diagram data file "…Export yyyy-mm-dd, hhmm.csv": Windows-1252, CR LF, ";"-separated.
// Line 1 "Zeitpunkt" and the designations, line 2 "Farben" and the colour indices, then one
// line per point index with the time and every series' value (German number format).
namespace TDiagrammDatei {

struct TReihe {
    QString bez;
    int farbIndex = 1;
    QList<QPair<double, double>> punkte; // (day number, value)
};

struct TInhalt {
    QList<TReihe> reihen;
    // Lines (1-based) the reader could not use fully, with the reason, for the operator.
    QStringList hinweise;
};

// A ";" in a designation would shift every column: it is written, and matched, as ",".
QString bezeichnungImKopf(const QString& bez);

// Each line's time comes from the first series that has a point with that index.
QByteArray schreiben(const TDiagrammManager& m,
                     const std::function<int(const TMessreihe&)>& farbIndex);
// Never throws; a file with two lines or fewer gives no series.
TInhalt lesen(const QByteArray& bytes);
bool speichern(const QString& pfad, const QByteArray& bytes, QString* fehler = nullptr);

// "01-Wärmepumpe, Export 2025-01-31, 1400.csv"
QString speicherName(const QString& geraetePraefix, const QDateTime& jetzt);
// Whether an automatic save is due at `jetzt` (within the first minute of a full hour, so
// that a busy second does not lose the save): the first hour ("00".."23", "ni" = never) and
// every `intervall` hours after it up to 24, no wrap past midnight.
bool automatischFaellig(const QTime& jetzt, const QString& uhrzeit, const QString& intervall);

} // namespace TDiagrammDatei
