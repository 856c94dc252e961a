#pragma once

#include "diagram/core/TJournalDatei.h"
#include "diagram/core/TMessreihe.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

class TDiagrammManager;
class TUhr;

namespace Velmor {
// A journal curve as points of a series (day numbers) and its gaps, for VoranStellen.
struct TKurvenPunkte {
    std::vector<TMesspunkt> punkte;
    std::vector<double> abschnitte;
};
// Each curve's points; made on the worker, where converting the times costs nothing the
// operator waits for.
using TVerlaufPunkte = std::vector<TKurvenPunkte>;
TVerlaufPunkte kurvenPunkte(const TJournalVerlauf& verlauf);
} // namespace Velmor

// The journal beside the series store: each recording tick goes to the device's journal,
// a new build-up of the same series is refilled from its last 24 hours, and past days are
// read back for the diagram. Lives on the UI thread; the database belongs to a worker
// thread of its own, so that neither the UI nor a poll pass ever waits for the disk. A
// journal that cannot be used is said once; the recording then goes on in memory.
class TJournal : public QObject {
    Q_OBJECT
public:
    static constexpr int kAufbewahrungStandard = 400;

    TJournal(TDiagrammManager& manager, const TUhr& uhr, QObject* parent = nullptr);
    ~TJournal() override;

    // The journal of the current device ("01-Wärmepumpe, Journal.sqlite"); empty: none.
    void oeffnen(const QString& pfad);
    const QString& pfad() const { return m_pfad; }
    // Days a tick is kept; older ones are removed in the background, hourly.
    void setAufbewahrungTage(int tage);
    int aufbewahrungTage() const { return m_tage; }

    // From the diagram's recording: the series were built from the selection, a recording
    // started, a tick went into the series.
    void reihenAufgebaut(bool neuAngefangen);
    void aufzeichnungGestartet();
    void taktAufgezeichnet();

    // Asks for the days that hold data (answer: tageGelesen) and for one day (tagGelesen).
    void tageAnfordern();
    void tagAnfordern(const QDate& tag);

    // Blocks until the worker has done all that was asked before; then delivers its
    // answers. For tests and the end of the program.
    void abwarten();

signals:
    // One clear message per kind of fault and journal.
    void meldung(const QString& text);
    void wiederhergestellt(int punkte);
    void tageGelesen(const QList<QDate>& tage);
    void tagGelesen(const QDate& tag, const TJournalVerlauf& verlauf,
                    const Velmor::TVerlaufPunkte& punkte);

private:
    void imArbeiter(std::function<void(TJournalDatei*)> auftrag);
    void fehlerMelden(const TJournalFehler& f);
    void aufraeumen();
    void aufraeumenSchritt(qint64 grenzeMs);
    void verlaufEinsetzen(int generation, const TJournalVerlauf& verlauf,
                          const Velmor::TVerlaufPunkte& punkte);
    QList<TJournalReihe> aktuelleReihen() const;

    TDiagrammManager& m_manager;
    const TUhr& m_uhr;
    QThread m_thread;
    // Lives in the worker thread; the journal file is made and used only there.
    QObject* m_arbeiter = nullptr;
    std::shared_ptr<std::unique_ptr<TJournalDatei>> m_datei;
    QString m_pfad;
    int m_tage = kAufbewahrungStandard;
    bool m_laufAusstehend = false;
    bool m_laufNeu = false;
    bool m_wiederherstellen = false;
    int m_generation = 0;
    QSet<int> m_gemeldet;
    QTimer m_aufraeumTimer;
};
