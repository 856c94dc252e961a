#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// A series as it was when recorded: what the diagram needs to draw it again.
struct TJournalReihe {
    QString kennung;
    QString bez;
    QString einh;
    QString bem;
    int farbe = 0;
    bool dual = false;
    double min = 0;
    double max = 0;
    double schnitt = 0;
    bool operator==(const TJournalReihe&) const = default;
};

// The points of one series read back from the journal. Times are milliseconds since the
// epoch; `abschnitte` holds the times of points that begin a new stretch (the program was
// off or the recording started anew before them), where no line joins them to the point
// before.
struct TJournalKurve {
    TJournalReihe reihe;
    std::vector<qint64> zeiten;
    std::vector<double> werte;
    std::vector<qint64> abschnitte;
};
using TJournalVerlauf = QList<TJournalKurve>;

// What went wrong with the journal, so that the caller can say it once and act on it.
enum class TJournalFehlerArt { Keiner, Beschaedigt, Gesperrt, Voll, Sonstiges };
struct TJournalFehler {
    TJournalFehlerArt art = TJournalFehlerArt::Keiner;
    QString text;
    explicit operator bool() const { return art != TJournalFehlerArt::Keiner; }
};

namespace TJournalWerte {
// The values of one tick as a blob: per value a LEB128 varint of (zigzag(m) << 3 | k) for
// value = m / 10^k with k = 0..6 (measured values are short decimals, mostly 1 to 3
// bytes); k = 7 is followed by the 8 bytes of the double (little endian), for anything else.
QByteArray kodieren(const std::vector<double>& werte);
// nullopt for a blob that is cut off or malformed; never reads past its end.
std::optional<std::vector<double>> dekodieren(const QByteArray& blob);
} // namespace TJournalWerte

// The per-device journal, an SQLite database in WAL mode: every tick of the recording with
// the values of the recorded series, which series they were, and runs (one per recording
// start) whose boundaries are gaps. Synchronous: one object per thread, used by the journal
// worker and by tests and benchmarks directly.
class TJournalDatei {
public:
    TJournalDatei();
    ~TJournalDatei();
    TJournalDatei(const TJournalDatei&) = delete;
    TJournalDatei& operator=(const TJournalDatei&) = delete;

    // Opens or creates the journal. A damaged file or one of another kind is moved aside
    // (never deleted, `beiseite` receives its new name) and a new one is started; a journal
    // another program holds gives Gesperrt and stays untouched.
    TJournalFehler oeffnen(const QString& pfad, QString* beiseite = nullptr);
    void schliessen();
    bool istOffen() const;
    const QString& pfad() const { return m_pfad; }

    // The ticks that follow belong to a new run with these series. `neuAngefangen`: the
    // operator started the curves afresh, so that a restore goes back no further.
    void laufBeginnen(const QList<TJournalReihe>& reihen, bool neuAngefangen);
    // One tick in one transaction; `werte` in the order of the run's series.
    TJournalFehler taktSchreiben(qint64 zeitMs, const std::vector<double>& werte);

    // The ticks in [abMs, bisMs) of the newest runs that recorded exactly these series, back
    // to one that began afresh or recorded other series.
    TJournalVerlauf letzteAufzeichnung(const QList<TJournalReihe>& reihen, qint64 abMs,
                                       qint64 bisMs, TJournalFehler* fehler = nullptr);
    // Every series recorded in [vonMs, bisMs), in the order they first appear.
    TJournalVerlauf zeitraum(qint64 vonMs, qint64 bisMs, TJournalFehler* fehler = nullptr);
    // Local days that hold at least one tick, ascending.
    QList<QDate> tageMitDaten(TJournalFehler* fehler = nullptr);
    // Removes at most `hoechstens` ticks older than grenzeMs in one short transaction;
    // returns how many went (0: nothing left to remove).
    int aelteresEntfernen(qint64 grenzeMs, int hoechstens, TJournalFehler* fehler = nullptr);

    // The name a damaged journal is moved to, beside it.
    static QString beiseiteName(const QString& pfad, const QDateTime& zeit);

private:
    struct TLauf {
        qint64 auswahl = 0;
        bool neu = false;
    };
    TJournalFehler pruefen();
    TJournalFehler anlegen();
    TJournalFehler fehlerAus(const class QSqlError& e) const;
    // The ticks in [vonMs, bisMs) by time: zeit, lauf, werte.
    bool takteAbfragen(class QSqlQuery& q, qint64 vonMs, qint64 bisMs, bool absteigend,
                       TJournalFehler* fehler);
    // The id of the row `suchen` finds; otherwise, with `anlegen`, of the row it inserts.
    std::optional<qint64> suchenOderAnlegen(const QString& suchen, const QString& anlegenSql,
                                            const QList<QVariant>& werte, bool anlegen,
                                            TJournalFehler* fehler);
    std::optional<qint64> reiheId(const TJournalReihe& r, bool anlegen, TJournalFehler* fehler);
    std::optional<qint64> auswahlId(const QList<TJournalReihe>& reihen, bool anlegen,
                                    TJournalFehler* fehler);
    QList<qint64> auswahlReihen(qint64 auswahl);
    TJournalReihe reiheLesen(qint64 id);
    std::optional<TLauf> laufLesen(qint64 lauf);
    void verbindungWeg();

    QString m_name;
    QString m_pfad;
    std::unique_ptr<QLockFile> m_sperre;
    // The run the next tick belongs to: pending until its first tick writes it.
    QList<TJournalReihe> m_laufReihen;
    bool m_laufNeu = false;
    bool m_laufOffen = false;
    qint64 m_lauf = 0;
};
