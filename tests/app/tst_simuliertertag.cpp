// A day of the station's core in minutes: the poll passes, 28 recorded series, 30 orders
// that fire, send, repeat and raise alarms, and the hourly save of the diagram data, all
// against velmor-sim with faults (dropped connections, garbled answers, silent periods)
// and driven by a replaced clock that moves 5 s per pass.
//
// CTest runs one simulated hour. The whole day (and two hours beyond it, so the 24-hour
// cut of the series is in the measurement) is `scripts/soak --simuliert`, which sets
// VELMOR_SIMTAG_STUNDEN=26.
//
// Holds when: polling resumes within one pass of the device answering after every fault,
// no pass outside a fault is incomplete, every order fires and repeats, alarms come and go
// with their indicator files, every saved file reads back with all its series, no series
// holds more than 24 hours, descriptors and threads stay as they were, and memory stays
// flat once the series are full.
#include "alarm/core/TAlarmZustand.h"
#include "catalogue/core/TKatalog.h"
#include "common/TProzessProben.h"
#include "common/TSimProzess.h"
#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"
#include "modbus/core/TAbfragePlan.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollDurchlauf.h"
#include "modbus/core/TSollwertAdapter.h"
#include "modbus/core/TSollwertSchreiber.h"
#include "orders/core/TAuftragsSteuerung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// The rows the orders look at, in row order (row n at n-1), from the plan.
QList<TAuftragsZeile> auftragsZeilen(const QList<TAbfrageZeile>& zeilen) {
    QList<TAuftragsZeile> aus;
    for (const TAbfrageZeile& z : zeilen)
        if (z.zeilenNr > 0) {
            while (aus.size() < z.zeilenNr)
                aus.append(TAuftragsZeile{});
            aus[z.zeilenNr - 1] = {z.bezeichnung, {}, z.kennung, z.einh, {}};
        }
    return aus;
}

class TSimuliertertag : public QObject {
    Q_OBJECT
private slots:
    void einTagMitStoerungen();
};

void TSimuliertertag::einTagMitStoerungen() {
    const int stunden = qMax(1, qEnvironmentVariableIntValue("VELMOR_SIMTAG_STUNDEN"));
    const QString beispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");

    // About one dropped connection every five simulated minutes and a garbled answer every
    // four: each pass asks 47 rows.
    TSimProzess sim;
    QVERIFY(
        sim.starte({"--control-file", beispiel, "--drop-every", "2801", "--garble-every", "2203"}));
    const qint64 simPid = sim.pid();
    QVERIFY(simPid > 0);

    const TKatalog katalog = KatalogLaden(beispiel);
    const TAbfragePlan plan = TAbfragePlan::ausTabellen(katalog.cdsRead, katalog.cdsReadWrite);
    QVERIFY(plan.anzLese >= 28);

    TModbusTCPClient client;
    // A silent device costs two time-outs per pass; short ones keep the run short.
    client.setzeZeitlimits(1000, 250);
    client.Connect(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(client.IsConnected());
    std::atomic<bool> appClosing{false};
    std::atomic<int> unitId{1};
    std::atomic<bool> wiederVerbinden{true};

    TTestUhr uhr(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    TDiagrammManager diagramm(uhr, appClosing);
    QMap<int, int> reiheVonZeile; // read row -> series
    for (const TAbfrageZeile& z : plan.lese)
        if (z.zeilenNr > 0 && z.art == TAbfrageZeile::Art::Wert && reiheVonZeile.size() < 28) {
            const int i = diagramm.AddMessreihe(z.kennung, z.bezeichnung, z.einh, z.bem1,
                                                reiheVonZeile.size() + 1, false, 0, 100, 0);
            diagramm.reihe(i)->quelleTabelle = 1;
            diagramm.reihe(i)->quelleZeile = z.zeilenNr;
            reiheVonZeile.insert(z.zeilenNr, i);
        }
    QCOMPARE(reiheVonZeile.size(), 28);
    QVERIFY(diagramm.StartAufzeichnung());

    QTemporaryDir ordner;
    TAlarmZustand alarm(ordner.path(), [] { return QStringLiteral("01-Wärmepumpe"); });
    TSollwertSchreiber schreiber(client, unitId);
    auto planZeiger = std::make_shared<const TAbfragePlan>(plan);
    schreiber.setPlan(planZeiger);
    TSollwertAdapter adapter(schreiber, nullptr);
    TAuftragsSteuerung auftraege(&alarm);
    auftraege.setSchreiber(&adapter);
    auftraege.setUhr([&uhr] { return uhr.jetzt(); });
    auftraege.setWarte([](int) {});
    int hinweise = 0;
    connect(&auftraege, &TAuftragsSteuerung::hinweis, this, [&hinweise] { ++hinweise; });
    auftraege.setZeilen(auftragsZeilen(plan.lese), auftragsZeilen(plan.schreib));

    // 30 orders, one a minute from 00:01:30 and again in every hour (once an order is done,
    // the driver sets it to the next hour and switches it on anew, as an operator would).
    // Each sends a setpoint, repeats it twice ten minutes apart, and every third raises an
    // alarm.
    QStringList sollwerte;
    for (const TAbfrageZeile& z : plan.schreib)
        if (z.zeilenNr > 0 && z.adr >= 0)
            sollwerte << z.bezeichnung;
    QVERIFY(!sollwerte.isEmpty());
    for (int i = 0; i < 30; ++i) {
        TAuftragData d = Velmor::anfangsAuftrag();
        d.Auftragsname = QStringLiteral("Dauerlauf %1").arg(i + 1);
        d.BedingungUhrZeit = true;
        d.Uhrzeit = QTime(0, 1 + i, 30);
        d.BezSendenA = sollwerte.at(i % sollwerte.size());
        d.SollwertSendenA = QString::number(20 + i % 7);
        d.SendeWiederholung = QStringLiteral("alle 10 Min.");
        d.SendeWiederholungAnzahl = QStringLiteral("2");
        const int nr = auftraege.anfuegen(d);
        auftraege.setAlarmSchalter(nr, i % 3 == 0, false, false);
        auftraege.aktivieren(nr);
    }
    QCOMPARE(auftraege.anzahl(), 30);

    QHash<QString, QString> angezeigt;
    int durchlaeufe = 0, unvollstaendig = 0, unerwartetUnvollstaendig = 0, gefeuert = 0,
        wiederholt = 0, alarmeErhoben = 0, alarmeAufgehoben = 0, gespeichert = 0;
    QList<double> erholungNachStille; // passes until the first complete one
    QMap<int, QDateTime> naechsteWiederholung;
    int stillBis = -1;        // pass number the silent period ends before
    int wiederAntwortAb = -1; // first pass after a silent period
    int besteAnzahl = 0;
    int deskriptorenAnfang = -1;
    long threadsAnfang = -1;
    QList<QPointF> rssNachVoll; // (hour, MB) once the series are full
    long rssMaxKb = 0;

    const int passes = stunden * 720;
    for (int pass = 0; pass < passes; ++pass) {
        // A silent period of six passes in every simulated hour: the device is stopped, its
        // connection stays open, and the answers it owes arrive late once it goes on.
        if (pass % 720 == 300) {
            ::kill(pid_t(simPid), SIGSTOP);
            stillBis = pass + 6;
        }
        if (pass == stillBis) {
            ::kill(pid_t(simPid), SIGCONT);
            wiederAntwortAb = pass;
            stillBis = -1;
        }

        int mitWert = 0;
        QString letzterFehler;
        TPollKontext kontext{&appClosing, &unitId, &wiederVerbinden};
        TPollDurchlauf lauf(plan, client, kontext, angezeigt);
        lauf.beideTabellen([&](const TZeilenErgebnis& e) {
            if (e.status != QLatin1String(TPollDurchlauf::kKeineFehler))
                letzterFehler = e.status;
            if (!e.wertText)
                return;
            ++mitWert;
            auftraege.zeileGelesen(e.tabelle, e.zeilenNr, *e.wertText);
            if (e.tabelle == 1)
                if (const auto w = Velmor::deutscheZahl(*e.wertText))
                    diagramm.AddMesswertFuerZeile(1, e.zeilenNr, *w);
        });
        angezeigt = lauf.angezeigt();
        ++durchlaeufe;
        // A complete pass gives as many values as the best pass so far. A dropped connection
        // or a garbled answer costs the one row it hits (the pass re-opens the link); a pass
        // that loses more outside a silent period has not recovered.
        besteAnzahl = qMax(besteAnzahl, mitWert);
        const bool vollstaendig = mitWert >= besteAnzahl;
        if (!vollstaendig) {
            ++unvollstaendig;
            const bool inStille = stillBis >= 0;
            if (!inStille && pass != wiederAntwortAb && besteAnzahl - mitWert > 2) {
                ++unerwartetUnvollstaendig;
                std::printf("Durchlauf %d: nur %d von %d Werten, %s (Simulator %s)\n", pass,
                            mitWert, besteAnzahl, qPrintable(letzterFehler.left(200)),
                            sim.laeuft() ? "läuft" : "beendet");
            }
        }
        if (pass >= wiederAntwortAb && wiederAntwortAb >= 0 && vollstaendig) {
            erholungNachStille << double(pass - wiederAntwortAb);
            wiederAntwortAb = -1;
        }

        // Five seconds pass; the orders look once a second.
        for (int s = 0; s < 5; ++s) {
            uhr.weiter(1000);
            for (int i = 0; i < auftraege.anzahl(); ++i) {
                const auto vorher = auftraege.auftrag(i).stand;
                if (vorher == TAuftrag::TStand::Pruefung) {
                    auftraege.TimerAuftragTimer(i);
                    if (auftraege.auftrag(i).stand != TAuftrag::TStand::Pruefung) {
                        ++gefeuert;
                        if (alarm.erhoben(i)) {
                            ++alarmeErhoben;
                            QVERIFY2(QFile::exists(alarm.alarmDatei(i + 1)),
                                     qPrintable(alarm.alarmDatei(i + 1)));
                        }
                        naechsteWiederholung[i] = uhr.jetzt().addSecs(600);
                    }
                } else if (vorher == TAuftrag::TStand::Wiederholung &&
                           naechsteWiederholung.value(i) <= uhr.jetzt()) {
                    auftraege.TimerSendeWiederholungTimer(i);
                    ++wiederholt;
                    naechsteWiederholung[i] = uhr.jetzt().addSecs(600);
                } else if (vorher == TAuftrag::TStand::Ausgefuehrt &&
                           uhr.jetzt().time().minute() == 59) {
                    // Done: set to the next hour and switched on again; its alarm goes.
                    const bool warAlarm = alarm.erhoben(i);
                    auftraege.deaktivieren(i);
                    TAuftragData d = auftraege.auftrag(i).daten;
                    d.Uhrzeit.setHMS((uhr.jetzt().time().hour() + 1) % 24, d.Uhrzeit.minute(), 30);
                    auftraege.setDaten(i, d);
                    auftraege.aktivieren(i);
                    if (warAlarm) {
                        ++alarmeAufgehoben;
                        QVERIFY(!QFile::exists(alarm.alarmDatei(i + 1)));
                    }
                }
            }
        }

        // The hourly save; the file must read back with every series and point.
        if (uhr.jetzt().time().minute() == 0 && uhr.jetzt().time().second() < 5) {
            const QByteArray bytes =
                TDiagrammDatei::schreiben(diagramm, [](const TMessreihe& r) { return r.Farbe(); });
            const QString pfad = ordner.filePath(
                TDiagrammDatei::speicherName(QStringLiteral("01-Wärmepumpe"), uhr.jetzt()));
            QString fehler;
            QVERIFY2(TDiagrammDatei::speichern(pfad, bytes, &fehler), qPrintable(fehler));
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const TDiagrammDatei::TInhalt inhalt = TDiagrammDatei::lesen(f.readAll());
            QVERIFY2(inhalt.hinweise.isEmpty(), qPrintable(inhalt.hinweise.join('|')));
            QCOMPARE(inhalt.reihen.size(), 28);
            for (int r = 0; r < 28; ++r)
                QCOMPARE(inhalt.reihen.at(r).punkte.size(),
                         qsizetype(diagramm.reihe(r)->Punkte().size()));
            QFile::remove(pfad);
            ++gespeichert;
        }

        const int stunde = pass / 720;
        if (pass % 720 == 719) {
            const long rss = ProzessProben::statusFeld("VmRSS:");
            rssMaxKb = qMax(rssMaxKb, rss);
            if (stunde == 0) {
                deskriptorenAnfang = ProzessProben::offeneDeskriptoren();
                threadsAnfang = ProzessProben::statusFeld("Threads:");
            }
            if (stunde >= 24)
                rssNachVoll << QPointF(stunde + 1, double(rss) / 1024.0);
            std::printf("Stunde %2d: %d Durchläufe, %d unvollständig, %d gefeuert, %d "
                        "Wiederholungen, RSS %.1f MB, %d Deskriptoren, %ld Threads\n",
                        stunde + 1, durchlaeufe, unvollstaendig, gefeuert, wiederholt,
                        double(rss) / 1024.0, ProzessProben::offeneDeskriptoren(),
                        ProzessProben::statusFeld("Threads:"));
            std::fflush(stdout);
        }
    }

    // The 24-hour window: no series keeps older points (one point per pass at most).
    for (int r = 0; r < diagramm.anzahl(); ++r) {
        const auto& punkte = diagramm.reihe(r)->Punkte();
        QVERIFY(!punkte.empty());
        QVERIFY2(qsizetype(punkte.size()) <= qMin(passes, 24 * 720) + 1,
                 qPrintable(QString::number(punkte.size())));
    }
    const double rssSteigung = ProzessProben::ausgleichsgerade(rssNachVoll).steigung;
    std::printf("Simulierter Tag: %d Stunden, %d Durchläufe, %d unvollständig (%d unerwartet), "
                "%d Aufträge gefeuert, %d Wiederholungen, %d Alarme erhoben, %d aufgehoben, %d "
                "Dateien gespeichert und gelesen, %d Hinweise, Erholung nach Stille %s "
                "Durchläufe, RSS höchstens %.1f MB, Steigung nach 24 h %.3f MB/h\n",
                stunden, durchlaeufe, unvollstaendig, unerwartetUnvollstaendig, gefeuert,
                wiederholt, alarmeErhoben, alarmeAufgehoben, gespeichert, hinweise, qPrintable([&] {
                    QStringList t;
                    for (double e : erholungNachStille)
                        t << QString::number(e);
                    return t.join(',');
                }()),
                double(rssMaxKb) / 1024.0, rssSteigung);
    std::fflush(stdout);

    QCOMPARE(unerwartetUnvollstaendig, 0);
    QCOMPARE(erholungNachStille.size(), stunden);
    for (double e : erholungNachStille)
        QVERIFY2(e <= 1, "polling did not resume within one pass of the device answering");
    QVERIFY(gefeuert >= 30 * stunden);
    QVERIFY(wiederholt >= 2 * 30 * stunden - 30);
    QVERIFY(alarmeErhoben >= 10 * stunden);
    QCOMPARE(gespeichert, stunden);
    QCOMPARE(ProzessProben::offeneDeskriptoren(), deskriptorenAnfang);
    QCOMPARE(ProzessProben::statusFeld("Threads:"), threadsAnfang);
    if (rssNachVoll.size() >= 2)
        QVERIFY2(rssSteigung < 1.0, "memory grows once the series are full");
}

} // namespace

QTEST_GUILESS_MAIN(TSimuliertertag)
#include "tst_simuliertertag.moc"
