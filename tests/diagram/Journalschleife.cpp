// Writes journal ticks until it is killed, one transaction per tick, and prints the number
// of each tick once its commit returned. Used by tst_journalabbruch.
//   velmor-journalschleife PFAD ERSTER_TAKT
#include "diagram/core/TJournalDatei.h"

#include <QCoreApplication>

#include <cstdio>

// Exits with 1 on a wrong argument count, 2 if the journal cannot be opened and 3 when a tick
// fails to write. Otherwise it loops until it is killed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Aufruf: velmor-journalschleife PFAD ERSTER_TAKT\n");
        return 1;
    }
    TJournalDatei journal;
    // The if tests the returned TJournalFehler itself; when that test holds, its text is printed.
    if (const TJournalFehler f = journal.oeffnen(args[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(f.text));
        return 2;
    }
    QList<TJournalReihe> reihen;
    for (int i = 0; i < 28; ++i)
        reihen << TJournalReihe{QStringLiteral("K%1").arg(i),
                                QStringLiteral("Reihe %1").arg(i),
                                QStringLiteral("°C"),
                                QString(),
                                i,
                                false,
                                0,
                                100,
                                0};
    journal.laufBeginnen(reihen, false);
    // "bereit" is flushed before the first tick, so the reading side knows the run has begun.
    std::printf("bereit\n");
    std::fflush(stdout);
    for (qint64 takt = args[2].toLongLong();; ++takt) {
        std::vector<double> werte;
        for (int i = 0; i < 28; ++i)
            werte.push_back(double(takt) + i * 0.5);
        // The time passed is takt × 30'000, so consecutive ticks are 30'000 apart.
        if (journal.taktSchreiben(takt * 30'000, werte))
            return 3;
        // A tick's number is printed only after taktSchreiben returned without error, and stdout
        // is flushed at once.
        std::printf("%lld\n", takt);
        std::fflush(stdout);
    }
}
