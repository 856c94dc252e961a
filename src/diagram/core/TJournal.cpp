/*
 * Mirrors the recording into an on-disk journal and reads it back, with all file work on a
 * low-priority worker thread. Each file access is a lambda queued on m_arbeiter, so jobs run in
 * the order they were posted. Results come back as queued calls guarded by a QPointer and leave as
 * signals. The open TJournalDatei sits in a shared holder that is captured by every job and
 * touched only on the worker. The path comparison and the generation counter drop answers meant
 * for an earlier file or recording start. Each recorded tick writes the newest value of every
 * series, preceded by a run header when one is pending. Retention cleanup removes old ticks
 * hourly, in bounded steps.
 */
#include "diagram/core/TJournal.h"

#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TUhr.h"
#include "diagram/core/Tageszahl.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSemaphore>

#include <cmath>
#include <limits>

namespace {
constexpr qint64 kTagMs = 86'400'000;
// Ticks removed per step of the retention: a step is a few milliseconds of the worker.
constexpr int kEntfernenJeSchritt = 2000;
constexpr int kAufraeumIntervallMs = 3'600'000;

// This is the description of a series as the journal stores it. The same copy is compared with
// read-back history in verlaufEinsetzen, so every field listed here must match before history is
// put back.
TJournalReihe journalReihe(const TMessreihe& r) {
    TJournalReihe j;
    j.kennung = r.Kennung();
    j.bez = r.Bez();
    j.einh = r.Einh();
    j.bem = r.Bem();
    j.farbe = r.Farbe();
    j.dual = r.IstDualWert();
    j.min = r.Min();
    j.max = r.Max();
    j.schnitt = r.Schnitt();
    return j;
}
} // namespace

namespace Velmor {
TVerlaufPunkte kurvenPunkte(const TJournalVerlauf& verlauf) {
    // Local day numbers as zuTageszahl gives them, with the UTC offset looked up once per
    // quarter hour instead of once per point (summer time changes on a quarter hour).
    constexpr qint64 kViertelstunde = 900'000;
    constexpr qint64 kTageBis1970 = 25569; // 1899-12-30 .. 1970-01-01
    // The start value matches no quarter hour, so the first point always looks up its offset.
    qint64 viertel = std::numeric_limits<qint64>::min();
    qint64 versatz = 0;
    const auto tageszahl = [&](qint64 ms) {
        if (ms / kViertelstunde != viertel) {
            viertel = ms / kViertelstunde;
            versatz = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
        }
        const qint64 lokal = ms + versatz;
        // Floor division: a lokal of -1 ms gives tag -1 and a fraction just below 1. For ms 0 at
        // UTC+1, the result is 25569 + 1/24 = 25569.0417.
        qint64 tag = lokal / kTagMs;
        if (lokal % kTagMs < 0)
            --tag;
        return double(tag + kTageBis1970) + double(lokal - tag * kTagMs) / double(kTagMs);
    };
    TVerlaufPunkte alle;
    alle.reserve(std::size_t(verlauf.size()));
    for (const TJournalKurve& kurve : verlauf) {
        TKurvenPunkte k;
        k.punkte.reserve(kurve.zeiten.size());
        // Times or values beyond the shorter of the two lists are dropped.
        for (std::size_t j = 0; j < kurve.zeiten.size() && j < kurve.werte.size(); ++j)
            k.punkte.push_back({tageszahl(kurve.zeiten[j]), kurve.werte[j]});
        for (qint64 ms : kurve.abschnitte)
            k.abschnitte.push_back(tageszahl(ms));
        alle.push_back(std::move(k));
    }
    return alle;
}
} // namespace Velmor

TJournal::TJournal(TDiagrammManager& manager, const TUhr& uhr, QObject* parent)
    : QObject(parent), m_manager(manager), m_uhr(uhr),
      m_datei(std::make_shared<std::unique_ptr<TJournalDatei>>()) {
    m_thread.setObjectName(QStringLiteral("Journal"));
    // The worker has no parent, so it can move to the thread; finished deletes it there through
    // deleteLater.
    m_arbeiter = new QObject;
    m_arbeiter->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_arbeiter, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
    // The timer is started only after a file has opened without error.
    m_aufraeumTimer.setInterval(kAufraeumIntervallMs);
    connect(&m_aufraeumTimer, &QTimer::timeout, this, &TJournal::aufraeumen);
}

TJournal::~TJournal() {
    // Every tick asked for is written before the connection closes.
    // The thread ends from inside, behind every job already queued.
    auto datei = m_datei;
    QMetaObject::invokeMethod(
        m_arbeiter,
        [datei] {
            datei->reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks the calling thread until every queued job and the file close have run.
    m_thread.wait();
}

void TJournal::imArbeiter(std::function<void(TJournalDatei*)> auftrag) {
    auto datei = m_datei;
    QMetaObject::invokeMethod(
        m_arbeiter,
        [datei, auftrag = std::move(auftrag)] {
            // Jobs get nullptr when no file is open, and each job checks for that. The lambda's
            // own copy of the shared holder keeps the holder alive for as long as the job needs
            // it.
            auftrag(*datei && (*datei)->istOffen() ? datei->get() : nullptr);
        },
        Qt::QueuedConnection);
}

void TJournal::abwarten() {
    // The release job queues behind every job posted so far, so acquire returns once all of them
    // have run. Called from the worker thread itself, it would never return.
    QSemaphore fertig;
    QMetaObject::invokeMethod(
        m_arbeiter, [&fertig] { fertig.release(); }, Qt::QueuedConnection);
    fertig.acquire();
    // The answers the worker sent before are queued for this thread: deliver them.
    QCoreApplication::sendPostedEvents(this);
}

void TJournal::oeffnen(const QString& pfad) {
    // The same path does nothing; an empty path closes the file without opening another.
    if (pfad == m_pfad)
        return;
    m_pfad = pfad;
    // A new file needs its own run header, so the next tick writes one. The new generation drops
    // any history still being read for the old file.
    m_laufAusstehend = true;
    ++m_generation;
    // The timer stays stopped if the open fails; on success the answer runs a cleanup and restarts
    // it.
    m_aufraeumTimer.stop();
    auto datei = m_datei;
    QPointer<TJournal> ich(this);
    QMetaObject::invokeMethod(
        m_arbeiter,
        [datei, pfad, ich] {
            datei->reset();
            if (pfad.isEmpty())
                return;
            *datei = std::make_unique<TJournalDatei>();
            QString beiseite;
            const TJournalFehler f = (*datei)->oeffnen(pfad, &beiseite);
            // After a failed open no file is held, so later jobs get nullptr and the recording
            // continues only in memory.
            if (f)
                datei->reset();
            QMetaObject::invokeMethod(
                ich,
                [ich, f, beiseite, pfad] {
                    // Answers for a path that has since been replaced, or arriving after the
                    // object is gone, are dropped.
                    if (!ich || ich->m_pfad != pfad)
                        return;
                    if (!beiseite.isEmpty())
                        emit ich->meldung(
                            QStringLiteral("Das Aufzeichnungs-Journal \"%1\" war beschädigt. Es "
                                           "wurde beiseitegelegt als \"%2\", ein neues Journal "
                                           "ist angelegt; die Aufzeichnung läuft weiter.")
                                .arg(QDir::toNativeSeparators(pfad),
                                     QDir::toNativeSeparators(beiseite)));
                    if (f) {
                        ich->fehlerMelden(f);
                        return;
                    }
                    ich->aufraeumen();
                    ich->m_aufraeumTimer.start();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TJournal::fehlerMelden(const TJournalFehler& f) {
    // Each kind of error is reported once; an empty f and repeats return at once.
    if (!f || m_gemeldet.contains(int(f.art)))
        return;
    m_gemeldet.insert(int(f.art));
    const QString datei = QDir::toNativeSeparators(m_pfad);
    QString text;
    switch (f.art) {
    case TJournalFehlerArt::Voll:
        text = QStringLiteral("Das Aufzeichnungs-Journal \"%1\" kann nicht weitergeschrieben "
                              "werden: der Datenträger ist voll. Die Aufzeichnung läuft im "
                              "Speicher weiter.")
                   .arg(datei);
        break;
    case TJournalFehlerArt::Gesperrt:
        text = QStringLiteral("Das Aufzeichnungs-Journal \"%1\" ist gesperrt (%2). Die "
                              "Aufzeichnung läuft im Speicher weiter.")
                   .arg(datei, f.text);
        break;
    default:
        text = QStringLiteral("Das Aufzeichnungs-Journal \"%1\" kann nicht benutzt werden (%2). "
                              "Die Aufzeichnung läuft im Speicher weiter.")
                   .arg(datei, f.text);
    }
    emit meldung(text);
}

void TJournal::setAufbewahrungTage(int tage) {
    // At least one day is kept: 0 or a negative count gives 1. A changed count starts a cleanup at
    // once.
    const int neu = std::max(1, tage);
    if (neu == m_tage)
        return;
    m_tage = neu;
    aufraeumen();
}

void TJournal::aufraeumen() {
    // With 7 days, the limit is now minus 604800000 ms.
    const qint64 grenze = m_uhr.jetzt().toMSecsSinceEpoch() - qint64(m_tage) * kTagMs;
    aufraeumenSchritt(grenze);
}

void TJournal::aufraeumenSchritt(qint64 grenzeMs) {
    QPointer<TJournal> ich(this);
    imArbeiter([ich, grenzeMs](TJournalDatei* datei) {
        if (!datei)
            return;
        TJournalFehler f;
        // A step removes at most 2000 ticks.
        const int weg = datei->aelteresEntfernen(grenzeMs, kEntfernenJeSchritt, &f);
        // The next step queues behind the ticks that came meanwhile.
        QMetaObject::invokeMethod(
            ich,
            [ich, weg, f, grenzeMs] {
                if (!ich)
                    return;
                if (f)
                    ich->fehlerMelden(f);
                else if (weg >= kEntfernenJeSchritt)
                    ich->aufraeumenSchritt(grenzeMs);
            },
            Qt::QueuedConnection);
    });
}

QList<TJournalReihe> TJournal::aktuelleReihen() const {
    QList<TJournalReihe> reihen;
    for (const auto& r : m_manager.Messreihen())
        reihen << journalReihe(*r);
    return reihen;
}

void TJournal::reihenAufgebaut(bool neuAngefangen) {
    // If neuAngefangen is true, the next run header is marked new and no history is read back. If
    // it is false, the next recording start reads back the last 24 hours.
    m_laufNeu = neuAngefangen;
    m_wiederherstellen = !neuAngefangen;
}

void TJournal::aufzeichnungGestartet() {
    m_laufAusstehend = true;
    const int generation = ++m_generation;
    // The generation is raised even when nothing is read, so an answer from an earlier start is
    // dropped. History is read once per reihenAufgebaut(false), and only when a journal path is
    // set.
    if (!m_wiederherstellen || m_pfad.isEmpty())
        return;
    m_wiederherstellen = false;
    const QList<TJournalReihe> reihen = aktuelleReihen();
    const qint64 bis = m_uhr.jetzt().toMSecsSinceEpoch();
    const qint64 ab = bis - kTagMs;
    QPointer<TJournal> ich(this);
    imArbeiter([ich, reihen, ab, bis, generation](TJournalDatei* datei) {
        if (!datei)
            return;
        TJournalFehler f;
        TJournalVerlauf verlauf = datei->letzteAufzeichnung(reihen, ab, bis, &f);
        Velmor::TVerlaufPunkte punkte = Velmor::kurvenPunkte(verlauf);
        QMetaObject::invokeMethod(
            ich,
            [ich, verlauf = std::move(verlauf), punkte = std::move(punkte), f, generation] {
                if (!ich)
                    return;
                ich->fehlerMelden(f);
                ich->verlaufEinsetzen(generation, verlauf, punkte);
            },
            Qt::QueuedConnection);
    });
}

void TJournal::verlaufEinsetzen(int generation, const TJournalVerlauf& verlauf,
                                const Velmor::TVerlaufPunkte& alle) {
    // Only into the recording it was read for: the same series, no new start since.
    if (generation != m_generation || verlauf.isEmpty() || verlauf.size() != m_manager.anzahl())
        return;
    // Series are compared by index and description; a single difference drops the whole history.
    for (int i = 0; i < m_manager.anzahl(); ++i)
        if (!(journalReihe(*m_manager.reihe(i)) == verlauf[i].reihe))
            return;
    // The earliest point of all curves becomes the start time, which startZeitVorverlegen only
    // moves backwards. With no points, nothing changes and nothing is emitted.
    double erster = std::numeric_limits<double>::max();
    int punkte = 0;
    for (int i = 0; i < m_manager.anzahl(); ++i) {
        // alle holds one entry per curve of verlauf, and that count was checked against the series
        // count above.
        const Velmor::TKurvenPunkte& k = alle[std::size_t(i)];
        if (!k.punkte.empty())
            erster = std::min(erster, k.punkte.front().Zeitpunkt);
        punkte += int(k.punkte.size());
        m_manager.reihe(i)->VoranStellen(k.punkte, k.abschnitte);
    }
    if (punkte == 0)
        return;
    m_manager.startZeitVorverlegen(erster);
    emit wiederhergestellt(punkte);
}

void TJournal::taktAufgezeichnet() {
    if (m_pfad.isEmpty() || m_manager.anzahl() == 0)
        return;
    std::vector<double> werte;
    werte.reserve(std::size_t(m_manager.anzahl()));
    for (const auto& r : m_manager.Messreihen())
        werte.push_back(r->Punkte().empty() ? std::nan("") : r->Punkte().back().Wert);
    const qint64 zeit = m_uhr.jetzt().toMSecsSinceEpoch();
    std::optional<QList<TJournalReihe>> lauf;
    // The run header is taken once, on the UI thread, and written in the same job before the tick,
    // so it precedes the tick in the file.
    if (m_laufAusstehend) {
        lauf = aktuelleReihen();
        m_laufAusstehend = false;
    }
    const bool neu = m_laufNeu;
    // The new-run flag is used by the first header only.
    m_laufNeu = false;
    QPointer<TJournal> ich(this);
    imArbeiter([ich, lauf, neu, zeit, werte = std::move(werte)](TJournalDatei* datei) {
        if (!datei)
            return;
        if (lauf)
            datei->laufBeginnen(*lauf, neu);
        const TJournalFehler f = datei->taktSchreiben(zeit, werte);
        if (f)
            QMetaObject::invokeMethod(
                ich, [ich, f] { ich ? ich->fehlerMelden(f) : void(); }, Qt::QueuedConnection);
    });
}

void TJournal::tageAnfordern() {
    QPointer<TJournal> ich(this);
    imArbeiter([ich](TJournalDatei* datei) {
        TJournalFehler f;
        // Without an open file the answer is an empty list, but tageGelesen is still emitted, so
        // every request gets an answer; tagAnfordern does the same with an empty history.
        const QList<QDate> tage = datei ? datei->tageMitDaten(&f) : QList<QDate>();
        QMetaObject::invokeMethod(
            ich,
            [ich, tage, f] {
                if (!ich)
                    return;
                ich->fehlerMelden(f);
                emit ich->tageGelesen(tage);
            },
            Qt::QueuedConnection);
    });
}

void TJournal::tagAnfordern(const QDate& tag) {
    QPointer<TJournal> ich(this);
    // The range runs from local midnight to the next local midnight, so a day with a summer time
    // change spans 23 or 25 hours.
    const qint64 von = QDateTime(tag, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 bis = QDateTime(tag.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    imArbeiter([ich, tag, von, bis](TJournalDatei* datei) {
        TJournalFehler f;
        TJournalVerlauf verlauf = datei ? datei->zeitraum(von, bis, &f) : TJournalVerlauf();
        Velmor::TVerlaufPunkte punkte = Velmor::kurvenPunkte(verlauf);
        QMetaObject::invokeMethod(
            ich,
            [ich, tag, verlauf = std::move(verlauf), punkte = std::move(punkte), f] {
                if (!ich)
                    return;
                ich->fehlerMelden(f);
                emit ich->tagGelesen(tag, verlauf, punkte);
            },
            Qt::QueuedConnection);
    });
}
