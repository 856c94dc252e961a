// The station left running: Velmor (in this process, on the window system scripts/soak
// gives it) polls a simulator of 1000 + 1000 rows that drops its connection every few
// minutes, garbles answers and falls silent for 20 s every ten minutes; 28 series record,
// 30 orders fire, send, repeat and raise and clear alarms, a quick button is pressed every
// half minute, the diagram data are saved automatically every full hour, and the screens
// change every five minutes.
//
// Every minute it samples its own memory (RSS), threads and open descriptors and counts
// the passes and values; at the end it writes bericht.csv and speicher.png into the report
// folder, reads back every file written during the run and prints what held.
//   velmor-dauerlauf --minuten N --bericht <Ordner>
// Holds when: no crash; memory flat after the first 10 minutes (fitted slope under 1 MB per
// hour); threads and descriptors do not grow; after each silent period at most one pass
// (the one the silence cut) ends incomplete; every written file reads back.

#include "alarm/core/TAlarmZustand.h"
#include "app/ui/TForm1.h"
#include "common/GrosseSteuerdatei.h"
#include "common/TStation.h"
#include "common/TTestMeldungen.h"
#include "common/core/DeutscheRegion.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"
#include "modbus/core/TPollSteuerung.h"
#include "orders/core/TAuftragsDatei.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "quickbuttons/core/TButtonDatei.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Heap in use (small blocks plus mapped large ones). RSS keeps the allocator's high-water
// mark; this column tells lasting growth from pages the allocator holds on to.
double heapInBenutzungMb() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

struct TProbe {
    double minute = 0;
    double rssMb = 0;
    double heapMb = 0; // what the allocator has handed out and not got back
    // RSS split: private memory (heap, stacks), pages of files (code, fonts), shared memory
    // (the window's image shared with the X server).
    double anonMb = 0, dateiMb = 0, shmemMb = 0;
    long threads = 0;
    int deskriptoren = 0;
    double cpuS = 0;
    int durchlaeufe = 0;
    int unvollstaendig = 0;
    qint64 werte = 0;
    int gefeuert = 0;
    int knopfSendungen = 0;
    int alarme = 0;
};

bool schreibeCsv(const QString& pfad, const QList<TProbe>& proben) {
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("Minute;RSS_MB;Heap_MB;RssAnon_MB;RssFile_MB;RssShmem_MB;Threads;Deskriptoren;CPU_s;"
            "Durchlaeufe;Unvollstaendig;Werte;"
            "Auftraege_gefeuert;Knopf_Sendungen;Alarme\n");
    for (const TProbe& p : proben)
        f.write(QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10;%11;%12;%13;%14;%15\n")
                    .arg(p.minute, 0, 'f', 1)
                    .arg(p.rssMb, 0, 'f', 2)
                    .arg(p.heapMb, 0, 'f', 2)
                    .arg(p.anonMb, 0, 'f', 2)
                    .arg(p.dateiMb, 0, 'f', 2)
                    .arg(p.shmemMb, 0, 'f', 2)
                    .arg(p.threads)
                    .arg(p.deskriptoren)
                    .arg(p.cpuS, 0, 'f', 2)
                    .arg(p.durchlaeufe)
                    .arg(p.unvollstaendig)
                    .arg(p.werte)
                    .arg(p.gefeuert)
                    .arg(p.knopfSendungen)
                    .arg(p.alarme)
                    .toUtf8());
    return f.commit();
}

// Memory over time, with the fitted line after the first 10 minutes.
bool schreibeBild(const QString& pfad, const QList<TProbe>& proben, double achse,
                  double steigungMbProMin) {
    QImage bild(1000, 500, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect feld(70, 30, 900, 420);
    double maxMb = 1, maxMin = 1;
    for (const TProbe& q : proben) {
        maxMb = qMax(maxMb, q.rssMb);
        maxMin = qMax(maxMin, q.minute);
    }
    maxMb *= 1.1;
    const auto punkt = [&](double min, double mb) {
        return QPointF(feld.left() + min / maxMin * feld.width(),
                       feld.bottom() - mb / maxMb * feld.height());
    };
    p.setPen(Qt::black);
    p.drawRect(feld);
    p.drawText(QRect(0, 0, 1000, 28), Qt::AlignCenter,
               QStringLiteral("Velmor Dauerlauf: Speicher (RSS) über die Zeit"));
    for (int i = 0; i <= 5; ++i) {
        const double mb = maxMb * i / 5;
        const QPointF a = punkt(0, mb);
        p.drawText(QRectF(0, a.y() - 8, 64, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(mb, 'f', 0) + QStringLiteral(" MB"));
        const double min = maxMin * i / 5;
        const QPointF b = punkt(min, 0);
        p.drawText(QRectF(b.x() - 40, feld.bottom() + 4, 80, 16), Qt::AlignCenter,
                   QString::number(min, 'f', 0) + QStringLiteral(" min"));
    }
    QPolygonF linie;
    for (const TProbe& q : proben)
        linie << punkt(q.minute, q.rssMb);
    p.setPen(QPen(QColor(0, 90, 200), 2));
    p.drawPolyline(linie);
    if (proben.size() >= 2 && maxMin > 10) {
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
        p.drawLine(punkt(10, achse + steigungMbProMin * 10),
                   punkt(maxMin, achse + steigungMbProMin * maxMin));
    }
    p.end();
    return bild.save(pfad, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Velmor::setzeDeutscheRegion();
    const QStringList args = app.arguments();
    int minuten = 60;
    QString bericht = QStringLiteral("soak-bericht");
    if (const auto i = args.indexOf(QStringLiteral("--minuten")); i >= 0)
        minuten = qMax(1, args.value(i + 1).toInt());
    if (const auto i = args.indexOf(QStringLiteral("--bericht")); i >= 0)
        bericht = args.value(i + 1);
    QDir().mkpath(bericht);

    QTemporaryDir tmp;
    const QString steuerdatei = tmp.filePath(QStringLiteral("katalog_1000.xlsx"));
    if (!GrosseSteuerdatei::schreibe(steuerdatei)) {
        std::printf("Steuerdatei lässt sich nicht schreiben\n");
        return 2;
    }
    // One pass asks 2000 rows: a dropped connection about every three minutes, a garbled
    // answer about every two.
    Station::TSimulator sim(steuerdatei,
                            {QStringLiteral("--drop-every"), QStringLiteral("72011"),
                             QStringLiteral("--garble-every"), QStringLiteral("50021")});
    if (!sim.port) {
        std::printf("Simulator startet nicht\n");
        return 2;
    }

    QTemporaryDir ordner;
    TEinstellungen e = Station::einstellungenFuer(steuerdatei, sim.port);
    e.automDatenSpeicherUhrzeit = QStringLiteral("00");
    e.automDatenSpeicherInterval = QStringLiteral("1");
    e.automDatenSpeicherung = true;
    Station::bereiteOrdnerVor(QDir(ordner.path()), e, 28);
    const QString praefix = Station::geraetePraefix(e);
    // Four quick buttons, two values each for the setpoint rows 1 and 2; pressed in the
    // order 0, 2, 1, 3 every press changes a setpoint.
    TButtonBelegung knoepfe;
    knoepfe.buttons[0] = {QStringLiteral("Soll 1\n20"), 2, QStringLiteral("Sollwert 1"),
                          QStringLiteral("20")};
    knoepfe.buttons[1] = {QStringLiteral("Soll 1\n21"), 2, QStringLiteral("Sollwert 1"),
                          QStringLiteral("21")};
    knoepfe.buttons[2] = {QStringLiteral("Soll 2\n30"), 3, QStringLiteral("Sollwert 2"),
                          QStringLiteral("30")};
    knoepfe.buttons[3] = {QStringLiteral("Soll 2\n31"), 3, QStringLiteral("Sollwert 2"),
                          QStringLiteral("31")};
    TButtonDatei::speichern(QDir(ordner.path()).filePath(TButtonDatei::dateiname(praefix)),
                            knoepfe);

    TTestMeldungen meldungen;
    TForm1 form(ordner.path(), &meldungen);
    form.resize(1280, 1024);
    form.show();
    if (!Station::warteBis([&] { return form.zustand().dreiSchritteErledigt(); }, 120000)) {
        std::printf("keine Verbindung: %s\n", qPrintable(meldungen.meldungen.join('|')));
        return 2;
    }
    // Every screen once with values on it, so what a first showing builds is there before
    // the measuring starts.
    form.MesswerteBildschirm_Zeigen();
    Station::warte(6000);
    form.DiagrammeBildschirmZeigen();
    if (!form.diagrammManager()->IstAufzeichnungAktiv())
        form.diagrammManager()->StartAufzeichnung();
    Station::warte(6000);
    form.BildschirmDirektsteuerungZeigen();
    Station::warte(2000);
    form.auftragsBildschirmzeigen();
    Station::warte(2000);
    form.MesswerteBildschirm_Zeigen();

    // Passes as the poll controller reports them.
    TProbe stand;
    int werteImDurchlauf = 0, besteAnzahl = 0;
    QDateTime stilleEnde;              // when the device answers again
    int unvollstaendigNachStille = -1; // incomplete passes after it, until a complete one
    QList<int> erholungen;
    TPollSteuerung* poll = form.pollSteuerung();
    QObject::connect(poll, &TPollSteuerung::ergebnisse, &app,
                     [&](const QList<TZeilenErgebnis>& zeilen) {
                         for (const TZeilenErgebnis& z : zeilen)
                             if (z.wertText)
                                 ++werteImDurchlauf;
                     });
    QObject::connect(poll, &TPollSteuerung::durchlaufBeendet, &app, [&] {
        ++stand.durchlaeufe;
        stand.werte += werteImDurchlauf;
        const bool vollstaendig = werteImDurchlauf >= besteAnzahl;
        besteAnzahl = qMax(besteAnzahl, werteImDurchlauf);
        werteImDurchlauf = 0;
        if (!vollstaendig)
            ++stand.unvollstaendig;
        if (unvollstaendigNachStille >= 0) {
            if (vollstaendig) {
                erholungen << unvollstaendigNachStille;
                unvollstaendigNachStille = -1;
            } else {
                ++unvollstaendigNachStille;
            }
        }
    });

    // 30 orders on setpoint rows; each fires a few minutes after it was switched on, sends,
    // repeats twice a minute apart, and every third raises an alarm. Once done, it is
    // switched on again for a later minute.
    TAuftragsSteuerung* auftraege = form.auftragsSteuerung();
    const auto zeitIn = [](int minuten) { return QTime::currentTime().addSecs(60 * minuten); };
    for (int i = 0; i < 30; ++i) {
        TAuftragData d = Velmor::anfangsAuftrag();
        d.Auftragsname = QStringLiteral("Dauerlauf %1").arg(i + 1);
        d.BedingungUhrZeit = true;
        d.Uhrzeit = zeitIn(1 + i % 10);
        d.BezSendenA = QStringLiteral("Sollwert %1").arg(3 + i);
        d.SollwertSendenA = QString::number(10 + i);
        d.SendeWiederholung = QStringLiteral("jede Minute");
        d.SendeWiederholungAnzahl = QStringLiteral("2");
        // The order screen keeps one (empty) order; the first of ours takes its place.
        const bool ersetzen = i == 0 && auftraege->anzahl() == 1;
        const int nr = ersetzen ? 0 : auftraege->anfuegen(d);
        if (ersetzen)
            auftraege->setDaten(0, d);
        auftraege->setAlarmSchalter(nr, i % 3 == 0, i == 0, false);
        auftraege->aktivieren(nr);
    }
    QObject::connect(auftraege, &TAuftragsSteuerung::auftragGeaendert, &app, [&](int i) {
        static QMap<int, TAuftrag::TStand> vorher;
        const TAuftrag::TStand jetzt = auftraege->auftrag(i).stand;
        if (vorher.value(i) == TAuftrag::TStand::Pruefung && jetzt != TAuftrag::TStand::Pruefung &&
            jetzt != TAuftrag::TStand::Inaktiv)
            ++stand.gefeuert;
        vorher[i] = jetzt;
    });
    QTimer wiederAn;
    QObject::connect(&wiederAn, &QTimer::timeout, &app, [&] {
        for (int i = 0; i < auftraege->anzahl(); ++i)
            if (auftraege->auftrag(i).stand == TAuftrag::TStand::Ausgefuehrt) {
                if (form.alarm()->erhoben(i))
                    ++stand.alarme;
                auftraege->deaktivieren(i);
                TAuftragData d = auftraege->auftrag(i).daten;
                d.Uhrzeit = zeitIn(2 + i % 10);
                auftraege->setDaten(i, d);
                auftraege->aktivieren(i);
            }
    });
    wiederAn.start(10000);

    // A quick button every half minute.
    QTimer knopf;
    int knopfNr = 0;
    QObject::connect(&knopf, &QTimer::timeout, &app, [&] {
        static constexpr int kReihenfolge[] = {0, 2, 1, 3};
        form.direktsteuerung()->DirBtnWertSenden(kReihenfolge[knopfNr++ % 4]);
        ++stand.knopfSendungen;
    });
    knopf.start(30000);

    // The screens change every five minutes.
    QTimer bildschirm;
    int bildschirmNr = 0;
    QObject::connect(&bildschirm, &QTimer::timeout, &app, [&] {
        std::printf("Bildschirmwechsel %d: RSS %.1f MB, Heap %.1f MB\n", bildschirmNr + 1,
                    double(ProzessProben::statusFeld("VmRSS:")) / 1024.0, heapInBenutzungMb());
        switch (++bildschirmNr % 5) {
        case 0:
            form.MesswerteBildschirm_Zeigen();
            break;
        case 1:
        case 3:
            form.DiagrammeBildschirmZeigen();
            break;
        case 2:
            form.BildschirmDirektsteuerungZeigen();
            break;
        default:
            form.auftragsBildschirmzeigen();
            break;
        }
    });
    bildschirm.start(5 * 60000);

    // A silent period of 20 s every ten minutes, the first after three minutes (within the
    // warm-up): the device stops, its connection stays.
    QTimer stille;
    QObject::connect(&stille, &QTimer::timeout, &app, [&] {
        stille.setInterval(10 * 60000);
        ::kill(pid_t(sim.pid()), SIGSTOP);
        QTimer::singleShot(20000, &app, [&] {
            ::kill(pid_t(sim.pid()), SIGCONT);
            stilleEnde = QDateTime::currentDateTime();
            unvollstaendigNachStille = 0;
        });
    });
    stille.start(3 * 60000);

    // One sample a minute.
    QList<TProbe> proben;
    QElapsedTimer laufzeit;
    laufzeit.start();
    const auto probeNehmen = [&] {
        TProbe p = stand;
        p.minute = double(laufzeit.elapsed()) / 60000.0;
        p.rssMb = double(ProzessProben::statusFeld("VmRSS:")) / 1024.0;
        p.heapMb = heapInBenutzungMb();
        p.anonMb = double(ProzessProben::statusFeld("RssAnon:")) / 1024.0;
        p.dateiMb = double(ProzessProben::statusFeld("RssFile:")) / 1024.0;
        p.shmemMb = double(ProzessProben::statusFeld("RssShmem:")) / 1024.0;
        p.threads = ProzessProben::statusFeld("Threads:");
        p.deskriptoren = ProzessProben::offeneDeskriptoren();
        p.cpuS = ProzessProben::cpuSekunden();
        proben << p;
        std::printf("%5.1f min: RSS %6.1f MB (privat %.1f, Dateien %.1f, geteilt %.1f), Heap "
                    "%6.1f MB, %ld Threads, %d Deskriptoren, %d Durchläufe (%d unvollständig), "
                    "%d Aufträge gefeuert, %d Knopf-Sendungen\n",
                    p.minute, p.rssMb, p.anonMb, p.dateiMb, p.shmemMb, p.heapMb, p.threads,
                    p.deskriptoren, p.durchlaeufe, p.unvollstaendig, p.gefeuert, p.knopfSendungen);
        std::fflush(stdout);
    };
    probeNehmen();
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, &app, probeNehmen);
    takt.start(60000);
    QTimer::singleShot(minuten * 60000 + 500, &app, &QCoreApplication::quit);
    app.exec();
    takt.stop();
    knopf.stop();
    wiederAn.stop();
    stille.stop();
    ::kill(pid_t(sim.pid()), SIGCONT);

    // Every file the station wrote must read back.
    int dateien = 0, unlesbar = 0;
    QStringList unlesbareNamen;
    QDirIterator it(ordner.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const QString name = QFileInfo(pfad).fileName();
        bool gut = true;
        if (name.contains(QLatin1String(" Export "))) {
            const TDiagrammDatei::TInhalt inhalt = TDiagrammDatei::lesen(bytes);
            gut = inhalt.hinweise.isEmpty() && inhalt.reihen.size() == 28;
        } else if (name == TEinstellungsDatei::dateiname()) {
            QString hinweis;
            const TEinstellungen gelesen = TEinstellungsDatei::ausBytes(bytes, &hinweis);
            gut = hinweis.isEmpty() && gelesen.geräte.VorhandeneGeräte == 1;
        } else if (name.endsWith(QLatin1String("Buttons.csv"))) {
            gut = TButtonDatei::lese(bytes).hinweis.isEmpty();
        } else {
            continue;
        }
        ++dateien;
        if (!gut) {
            ++unlesbar;
            unlesbareNamen << name;
        }
    }

    // Memory after the first 10 minutes: fitted slope in MB per hour.
    QList<QPointF> nachAnlauf, heapNachAnlauf;
    for (const TProbe& p : proben)
        if (p.minute >= 10) {
            nachAnlauf << QPointF(p.minute, p.rssMb);
            heapNachAnlauf << QPointF(p.minute, p.heapMb);
        }
    const ProzessProben::TGerade gerade = ProzessProben::ausgleichsgerade(nachAnlauf);
    const double heapProMinute = ProzessProben::ausgleichsgerade(heapNachAnlauf).steigung;
    const double proMinute = gerade.steigung;
    const double achse = gerade.achse;
    const TProbe& erste = proben.size() > 10 ? proben.at(10) : proben.first();
    const TProbe& letzte = proben.last();
    const int exportDateien =
        int(QDir(ordner.path()).entryList({QStringLiteral("*Export*.csv")}, QDir::Files).size());
    const bool csvGut = schreibeCsv(QDir(bericht).filePath(QStringLiteral("bericht.csv")), proben);
    const bool bildGut = schreibeBild(QDir(bericht).filePath(QStringLiteral("speicher.png")),
                                      proben, achse, proMinute);
    int schlechtesteErholung = 0;
    for (int e : erholungen)
        schlechtesteErholung = qMax(schlechtesteErholung, e);

    std::printf("\nDauerlauf %d min: %d Durchläufe, %d unvollständig, %lld Werte, %d Aufträge "
                "gefeuert, %d Alarme aufgehoben, %d Knopf-Sendungen, %d Meldungen\n",
                minuten, letzte.durchlaeufe, letzte.unvollstaendig, letzte.werte, letzte.gefeuert,
                letzte.alarme, letzte.knopfSendungen, int(meldungen.meldungen.size()));
    std::printf("Speicher: RSS %.1f MB nach 10 min, %.1f MB am Ende, Steigung nach 10 min "
                "%.3f MB/h; Heap %.1f -> %.1f MB, Steigung %.3f MB/h\n",
                erste.rssMb, letzte.rssMb, proMinute * 60, erste.heapMb, letzte.heapMb,
                heapProMinute * 60);
    std::printf("Threads %ld -> %ld, Deskriptoren %d -> %d (ab Minute 10)\n", erste.threads,
                letzte.threads, erste.deskriptoren, letzte.deskriptoren);
    std::printf("Stille Phasen: %d, unvollständige Durchläufe danach höchstens %d\n",
                int(erholungen.size()), schlechtesteErholung);
    std::printf("Dateien gelesen: %d (%d Diagramm-Sicherungen), unlesbar: %d %s\n", dateien,
                exportDateien, unlesbar, qPrintable(unlesbareNamen.join(QStringLiteral(", "))));
    std::printf("Bericht: %s/bericht.csv%s, %s/speicher.png%s\n", qPrintable(bericht),
                csvGut ? "" : " (nicht geschrieben)", qPrintable(bericht),
                bildGut ? "" : " (nicht geschrieben)");
    for (const QString& m : meldungen.meldungen.mid(0, 5))
        std::printf("  Meldung: %s\n", qPrintable(m.left(200)));

    QStringList verfehlt;
    if (minuten > 10 && proMinute * 60 >= 1.0)
        verfehlt << QStringLiteral("Speicher wächst");
    if (letzte.threads > erste.threads)
        verfehlt << QStringLiteral("Threads wachsen");
    if (letzte.deskriptoren > erste.deskriptoren)
        verfehlt << QStringLiteral("Deskriptoren wachsen");
    if (schlechtesteErholung > 1)
        verfehlt << QStringLiteral("Abfrage erholt sich nicht nach einem Takt");
    if (unlesbar > 0)
        verfehlt << QStringLiteral("unlesbare Dateien");
    if (minuten >= 61 && exportDateien == 0)
        verfehlt << QStringLiteral("keine automatische Sicherung");
    if (letzte.gefeuert == 0)
        verfehlt << QStringLiteral("kein Auftrag gefeuert");
    std::printf("%s\n", verfehlt.isEmpty()
                            ? "Ergebnis: gehalten"
                            : qPrintable(QStringLiteral("Ergebnis: verfehlt (%1)")
                                             .arg(verfehlt.join(QStringLiteral(", ")))));
    return verfehlt.isEmpty() ? 0 : 1;
}
