// The recording journal: one tick of 28 series appended with its commit, beside a baseline
// of plain inserts (one row per value, the same commit per tick) in the same run; the
// restore of 24 hours; a past day read and made into series; bytes per tick on disk.
//   bench_journal [--tage N]   days of ticks written before the reads (default 7)

#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TJournal.h"
#include "diagram/core/TJournalDatei.h"
#include "diagram/core/Tageszahl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kReihen = 28;
// One tick every 30 s gives 2880 ticks per day (2880 × 30 000 ms = 86 400 000 ms).
constexpr qint64 kTakt = 30'000;
constexpr int kTakteJeTag = 2880;
// Ticks start at a fixed local midnight, so tick counts line up with whole days.
const qint64 kBeginn = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// Picks the element at index size × 99 / 100 of the sorted copy. For 20 160 samples that is index
// 19 958.
double p99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}
// Times one call with no repetition. The callers collect many single timings and take the median
// or p99 themselves.
double dauerMs(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Values as a heat pump gives them: temperatures in tenths, states, counters.
std::vector<double> werte(qint64 takt) {
    std::vector<double> w;
    for (int r = 0; r < kReihen; ++r) {
        // Every seventh series (r % 7 == 6) toggles between 0 and 1 every 40 ticks. The one before
        // it (r % 7 == 5) is a counter, 1000 + takt / 10. The rest span -10.0 to 49.9; for
        // example, takt 0 and r 0 give (0 - 100) / 10 = -10.0.
        if (r % 7 == 6)
            w.push_back(double((takt / 40 + r) % 2));
        else if (r % 7 == 5)
            w.push_back(double(1000 + takt / 10));
        else
            w.push_back(double((takt * 7 + r * 13) % 600 - 100) / 10.0);
    }
    return w;
}

QList<TJournalReihe> reihen() {
    QList<TJournalReihe> r;
    // Each call builds the same 28 descriptions. The run start, the restore and the series
    // building therefore all name identical series.
    for (int i = 0; i < kReihen; ++i)
        r << TJournalReihe{QStringLiteral("R%1").arg(i),
                           QStringLiteral("Reihe %1").arg(i),
                           QStringLiteral("°C"),
                           QString(),
                           i,
                           i % 7 == 6,
                           -10,
                           50,
                           0};
    return r;
}

qint64 groesse(const QString& pfad) {
    // The database file plus its "-wal" side file, since in WAL mode recent commits can sit in the
    // side file.
    return QFileInfo(pfad).size() + QFileInfo(pfad + QStringLiteral("-wal")).size();
}

// Series built from journal curves, as the restore and the past day do on the UI thread
// (the points were made on the worker).
void inReihen(TDiagrammManager& m, const TJournalVerlauf& v, const Velmor::TVerlaufPunkte& p) {
    m.ClearMessreihen();
    // Curve n of v and point set n of p describe the same series. Each new series is filled with
    // that series' points and sections.
    for (qsizetype n = 0; n < v.size(); ++n) {
        const TJournalReihe& r = v[n].reihe;
        const int i =
            m.AddMessreihe(r.kennung, r.bez, r.einh, r.bem, r.farbe, r.dual, r.min, r.max, 0);
        m.reihe(i)->VoranStellen(p[std::size_t(n)].punkte, p[std::size_t(n)].abschnitte);
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int tage = 7;
    if (const qsizetype i = args.indexOf(QStringLiteral("--tage")); i >= 0 && i + 1 < args.size())
        tage = std::max(2, args[i + 1].toInt());
    QTemporaryDir ordner(QDir::current().filePath(QStringLiteral("bench-journal-XXXXXX")));

    // Append: the journal, then the baseline, each its own file in the same folder.
    const QString pfad = ordner.filePath(QStringLiteral("journal.sqlite"));
    TJournalDatei j;
    // A true result from oeffnen is treated as failure here.
    if (j.oeffnen(pfad)) {
        std::fprintf(stderr, "Journal lässt sich nicht öffnen\n");
        return 1;
    }
    // The run and its series are set before the first tick is written.
    j.laufBeginnen(reihen(), false);
    // With the default of 7 days: 7 × 2880 = 20 160 ticks.
    const qint64 takte = qint64(tage) * kTakteJeTag;
    std::vector<double> anhaengen;
    for (qint64 t = 0; t < takte; ++t) {
        const std::vector<double> w = werte(t);
        // Each tick is timed on its own, commit included. The values are computed outside the
        // timed call.
        anhaengen.push_back(dauerMs([&] { j.taktSchreiben(kBeginn + t * kTakt, w); }));
    }
    // Closing writes the WAL back into the file.
    j.schliessen();
    // Measured after closing, so the bytes are counted in the main file. For example, a 2 MB file
    // over 20 160 ticks gives about 99 bytes per tick.
    const double bytesJeTakt = double(groesse(pfad)) / double(takte);
    j.oeffnen(pfad);

    const QString basisPfad = ordner.filePath(QStringLiteral("basis.sqlite"));
    std::vector<double> basis;
    double basisBytes = 0;
    {
        // A named connection, "basis", kept apart from any default connection. It is removed only
        // after the block ends, once db and q are gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "basis");
        db.setDatabaseName(basisPfad);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("CREATE TABLE wert(zeit INTEGER, reihe INTEGER, wert REAL)"));
        q.prepare(QStringLiteral("INSERT INTO wert VALUES(?, ?, ?)"));
        // At most 4 days (11 520 ticks). With the default 7 days the baseline has fewer samples
        // than the journal.
        const qint64 n = std::min<qint64>(takte, 4 * kTakteJeTag);
        for (qint64 t = 0; t < n; ++t) {
            const std::vector<double> w = werte(t);
            basis.push_back(dauerMs([&] {
                // One transaction per tick with 28 single-row inserts, matching the journal's one
                // commit per tick.
                db.transaction();
                for (int r = 0; r < kReihen; ++r) {
                    q.bindValue(0, kBeginn + t * kTakt);
                    q.bindValue(1, r);
                    q.bindValue(2, w[std::size_t(r)]);
                    q.exec();
                }
                db.commit();
            }));
        }
        // A TRUNCATE checkpoint moves the WAL into the main file and empties the side file, so the
        // size below counts the same way as the journal's after closing.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // The query is released and the database closed before the block ends, so the connection
        // is no longer in use when removeDatabase runs.
        q = QSqlQuery();
        db.close();
        basisBytes = double(groesse(basisPfad)) / double(n);
    }
    QSqlDatabase::removeDatabase("basis");

    // Restore of the last 24 hours and a past day, each read and made into series.
    TTestUhr uhr;
    std::atomic<bool> ende{false};
    TDiagrammManager m(uhr, ende);
    // End of the last written tick: kBeginn + takte × 30 000 ms.
    const qint64 jetzt = kBeginn + takte * kTakt;
    std::vector<double> lesen24, reihen24, lesenTag, reihenTag;
    std::size_t punkte24 = 0, punkteTag = 0;
    for (int i = 0; i < 9; ++i) {
        TJournalVerlauf v;
        Velmor::TVerlaufPunkte p;
        lesen24.push_back(dauerMs([&] {
            v = j.letzteAufzeichnung(reihen(), jetzt - 86'400'000, jetzt);
            p = Velmor::kurvenPunkte(v);
        }));
        // Reading and series building are timed separately, as they run on different threads in
        // the program.
        reihen24.push_back(dauerMs([&] { inReihen(m, v, p); }));
        // Points counted as the first curve's time count times the number of curves.
        punkte24 = v.isEmpty() ? 0 : v[0].zeiten.size() * std::size_t(v.size());
        // Cycles through past days 1 to tage - 1. With 7 days, the nine runs read days 1 to 6,
        // then 1 to 3. Day 0 is never read.
        const qint64 tag = kBeginn + qint64(1 + i % (tage - 1)) * 86'400'000;
        lesenTag.push_back(dauerMs([&] {
            v = j.zeitraum(tag, tag + 86'400'000);
            p = Velmor::kurvenPunkte(v);
        }));
        reihenTag.push_back(dauerMs([&] { inReihen(m, v, p); }));
        punkteTag = v.isEmpty() ? 0 : v[0].zeiten.size() * std::size_t(v.size());
    }
    // A single timing, not a median.
    const double tageHolen = dauerMs([&] { j.tageMitDaten(); });

    std::printf("Journal, %d Reihen, %lld Takte (%d Tage) in %s\n", kReihen,
                static_cast<long long>(takte), tage, qPrintable(ordner.path()));
    std::printf("Takt anhängen (mit Commit)       Median %.3f ms  p99 %.3f ms   Ziel <= 1 ms\n",
                median(anhaengen), p99(anhaengen));
    std::printf("  Basis: 28 einfache INSERTs     Median %.3f ms  p99 %.3f ms\n", median(basis),
                p99(basis));
    std::printf("Bytes je Takt auf der Platte     %.1f   (Basis %.1f)\n", bytesJeTakt, basisBytes);
    // 1 051 200 = 365 × 2880 ticks, one year at one tick every 30 s.
    std::printf("  ein Jahr (1 051 200 Takte)     %.0f MB   (Basis %.0f MB)   Ziel << 200 MB\n",
                bytesJeTakt * 1051200 / 1e6, basisBytes * 1051200 / 1e6);
    std::printf("(lesen: Arbeits-Thread, Reihen: UI-Thread)\n");
    std::printf("24 h wiederherstellen (%zu Punkte)  lesen %.1f ms + Reihen %.1f ms = %.1f ms   "
                "Ziel <= 100 ms\n",
                punkte24, median(lesen24), median(reihen24), median(lesen24) + median(reihen24));
    std::printf("Einen Tag zeigen (%zu Punkte)      lesen %.1f ms + Reihen %.1f ms = %.1f ms   "
                "Ziel <= 150 ms\n",
                punkteTag, median(lesenTag), median(reihenTag),
                median(lesenTag) + median(reihenTag));
    std::printf("Tage mit Daten (Kalender)         %.1f ms\n", tageHolen);
    return 0;
}
