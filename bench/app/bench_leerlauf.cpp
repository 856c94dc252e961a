// What an untouched station costs while it polls: CPU time per minute, wake-ups per second
// and resident memory, side by side with a baseline measured in the same run (an empty
// window with no timers). The program runs in this process against velmor-sim, loads its
// control file and connects automatically, then sits on one screen for the measuring time.
//   bench_leerlauf [--sekunden N] [--nur a|b]   (default 60 s per case, both cases)
// Run under Xvfb to include the display server's round trips (scripts/bench does).
// Goals: example file at most 0.5 % of one core, 1000 + 1000 rows at most 1.5 %, RSS flat.
// The diagram case records the series of the first 28 read rows (a selection file is put
// beside the program before it starts).

#include "app/ui/TForm1.h"
#include "common/GrosseSteuerdatei.h"
#include "common/TStation.h"
#include "common/TTestMeldungen.h"
#include "common/core/DeutscheRegion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Counts the timer events the whole program handles: each one is a wake-up of the loop.
class TWeckZaehler : public QObject {
public:
    std::atomic<long> anzahl{0};

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer)
            ++anzahl;
        return QObject::eventFilter(o, e);
    }
};

struct TProbe {
    double cpuSekunden = 0;
    long kontextwechsel = 0;
    long rssKb = 0;
};

TProbe probe() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    TProbe p;
    p.cpuSekunden = double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                    double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    p.kontextwechsel = r.ru_nvcsw + r.ru_nivcsw;
    p.rssKb = ProzessProben::statusFeld("VmRSS:");
    return p;
}

void messe(const char* name, int sekunden, TWeckZaehler& zaehler) {
    const TProbe a = probe();
    const long weckA = zaehler.anzahl;
    Station::warte(sekunden * 1000);
    const TProbe b = probe();
    const double cpu = b.cpuSekunden - a.cpuSekunden;
    std::printf("%-34s CPU %6.3f s/min (%5.2f %% of one core)  timer events %6.1f/s  "
                "context switches %6.1f/s  RSS %7.1f MB (%+6.2f MB)\n",
                name, cpu * 60.0 / sekunden, cpu * 100.0 / sekunden,
                double(zaehler.anzahl - weckA) / sekunden,
                double(b.kontextwechsel - a.kontextwechsel) / sekunden, double(b.rssKb) / 1024.0,
                double(b.rssKb - a.rssKb) / 1024.0);
    std::fflush(stdout);
}

void station(const char* name, const QString& steuerdatei, int sekunden, TWeckZaehler& zaehler) {
    Station::TSimulator sim(steuerdatei);
    if (!sim.port) {
        std::printf("%s: Simulator startet nicht\n", name);
        return;
    }
    QTemporaryDir ordner;
    // 28 recorded series, loaded with the measurement screen's first showing, so the
    // diagram case records and draws as a station does all day.
    Station::bereiteOrdnerVor(QDir(ordner.path()),
                              Station::einstellungenFuer(steuerdatei, sim.port), 28);

    TTestMeldungen meldungen;
    TForm1 form(ordner.path(), &meldungen);
    form.show();
    if (!Station::warteBis([&] { return form.zustand().dreiSchritteErledigt(); }, 60000)) {
        std::printf("%s: keine Verbindung (%s)\n", name, qPrintable(meldungen.meldungen.join('|')));
        return;
    }
    // The first passes and the screen's first paint are over before measuring.
    Station::warte(6000);
    form.MesswerteBildschirm_Zeigen();
    Station::warte(1000);
    messe(qPrintable(QStringLiteral("%1, Messwerte").arg(QLatin1String(name))), sekunden, zaehler);
    form.DiagrammeBildschirmZeigen();
    Station::warte(1000);
    messe(qPrintable(QStringLiteral("%1, Diagramm").arg(QLatin1String(name))), sekunden, zaehler);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Velmor::setzeDeutscheRegion();
    int sekunden = 60;
    const QStringList args = app.arguments();
    if (const auto i = args.indexOf(QStringLiteral("--sekunden")); i >= 0)
        sekunden = qMax(1, args.value(i + 1).toInt());

    // --nur a|b: one case only (for profiling).
    const QString nur = args.value(args.indexOf(QStringLiteral("--nur")) + 1);
    const bool mitA = !args.contains(QStringLiteral("--nur")) || nur == QLatin1String("a");
    const bool mitB = !args.contains(QStringLiteral("--nur")) || nur == QLatin1String("b");

    TWeckZaehler zaehler;
    app.installEventFilter(&zaehler);

    {
        QMainWindow leer;
        leer.resize(1280, 1024);
        leer.show();
        Station::warte(1000);
        messe("Baseline: leeres Fenster", sekunden, zaehler);
    }

    if (mitA)
        station("(a) Beispieldatei", QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx"),
                sekunden, zaehler);

    QTemporaryDir tmp;
    const QString gross = tmp.filePath(QStringLiteral("katalog_1000.xlsx"));
    if (mitB && GrosseSteuerdatei::schreibe(gross))
        station("(b) 1000 + 1000 Zeilen", gross, sekunden, zaehler);
    return 0;
}
