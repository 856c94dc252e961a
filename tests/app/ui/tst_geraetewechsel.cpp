// Two heat pumps behind one gateway (one slave ID each) in the whole station, driven as the
// operator does: after choosing, adding or deleting a device every request carries the slave
// ID the fields show (polling, "Eingeben", a quick button and an order), the old device's
// orders go off with their alarm files, and the new device's own orders and buttons load.
// The simulator answers every unit and logs each request with its unit.

#include "alarm/core/TAlarmZustand.h"
#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "orders/core/TAuftragsDatei.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "orders/ui/TAuftragsListe.h"
#include "orders/ui/TfrAuftrag.h"
#include "quickbuttons/core/TButtonDatei.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TGeraete.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
const QString kFrage = QStringLiteral("Sollen die veränderten Geräte-Informationen gespeichert "
                                      "werden?");
constexpr int kAdrWarmwasser = 120;

struct TAnfrage {
    int unit = 0;
    int fc = 0;
    int adr = 0;
};

// Clicks a control where it is on the screen: the window finds the widget at that point.
void klicke(QWidget* w) {
    QWidget* fenster = w->window();
    const QPoint mitte = w->mapTo(fenster, w->rect().center());
    QWidget* ziel = fenster->childAt(mitte);
    QVERIFY2(ziel == w || w->isAncestorOf(ziel),
             qPrintable(QStringLiteral("%1 liegt verdeckt").arg(w->objectName())));
    QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(fenster, mitte));
}

void tippe(QWidget* w, const QString& text) {
    klicke(w);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    QTest::keyClicks(w, text);
}

struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    std::unique_ptr<TForm1> form;
    qsizetype logStand = 0;

    TVerbindungsBildschirm* v() const { return form->verbindung(); }

    // Devices "Eins" (slave 1) and "Zwei" (slave 2) on the same gateway; each with its own
    // order (Warmwasser-Sollwert := 50 + slave, alarm) and quick button (Betriebsmodus 2).
    bool starte(const QString& gerät) {
        if (!sim.starte({"--control-file", kBeispiel, "--any-unit", "--verbose", "--speed", "0",
                         "--set", "T_VORLAUF=45", "--set", "SOLL_WW=48", "--set", "BETR_MODUS=1"}))
            return false;
        TEinstellungen e = simulatorEinstellungen(kBeispiel, sim.port(), gerät);
        e.geräte.Ger[0] = {kBeispiel, "1", "Eins", e.IP, e.Port};
        e.geräte.Ger[1] = {kBeispiel, "2", "Zwei", e.IP, e.Port};
        e.geräte.VorhandeneGeräte = 2;
        e.slaveNr = gerät == QLatin1String("Eins") ? QStringLiteral("1") : QStringLiteral("2");
        schreibeEinstellungen(ordner.path(), e);
        for (const auto& [slave, name] : {std::pair{"1", "Eins"}, {"2", "Zwei"}, {"3", "Drei"}})
            geräteDateien(QLatin1String(slave), QLatin1String(name));
        form = std::make_unique<TForm1>(ordner.path(), &meldungen);
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }

    void geräteDateien(const QString& slave, const QString& name) {
        const QString präfix = aktGerät(slave, name);
        TAuftragData d = Velmor::anfangsAuftrag();
        d.Auftragsname = QStringLiteral("Auftrag von ") + name;
        d.BezA = QStringLiteral("Vorlauftemperatur");
        d.VergleichA = QStringLiteral(">");
        d.WertA = QStringLiteral("0");
        d.BezSendenA = QStringLiteral("Warmwasser-Sollwert");
        d.SollwertSendenA = QString::number(50 + slave.toInt());
        TAuftragsDatei::schreiben(ordner.filePath(TAuftragsDatei::dateiname(präfix)), {d});
        TButtonBelegung b;
        b.buttons[0] = {QStringLiteral("Knopf von ") + name, 2, QStringLiteral("Betriebsmodus"),
                        QStringLiteral("2 Heizen")};
        QVERIFY(
            TButtonDatei::speichern(ordner.filePath(TButtonDatei::dateiname(präfix)), b).isEmpty());
    }

    void menü(const char* name) {
        QAction* a = form->menuBar()->findChild<QAction*>(QLatin1String(name));
        QVERIFY(a);
        a->trigger();
    }

    QList<TAnfrage> neueAnfragen() {
        const QString text = sim.ausgabe();
        static const QRegularExpression zeile(
            QStringLiteral("Unit (\\d+), FC (\\d+)(?:, Adr (\\d+))?"));
        QList<TAnfrage> liste;
        for (auto it = zeile.globalMatch(text.mid(logStand)); it.hasNext();) {
            const auto m = it.next();
            liste.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()});
        }
        logStand = text.size();
        return liste;
    }

    // The requests logged until one with function code `fc` (and address `adr`) has come.
    QList<TAnfrage> anfragenBis(int fc, int adr = -1) {
        QList<TAnfrage> alle;
        QElapsedTimer uhr;
        uhr.start();
        const auto da = [&] {
            return std::any_of(alle.cbegin(), alle.cend(), [&](const TAnfrage& a) {
                return a.fc == fc && (adr < 0 || a.adr == adr);
            });
        };
        while (!da() && uhr.elapsed() < 10000) {
            QTest::qWait(20);
            alle += neueAnfragen();
        }
        return alle;
    }

    bool durchlauf() {
        // A tick while the last pass's task winds down is skipped, as the program does.
        if (!QTest::qWaitFor([this] { return !form->pollSteuerung()->laeuft(); }, 20000))
            return false;
        QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }

    TAuftragsListe* liste() const { return form->auftragsListe(); }

    // Orders screen; order 0 switched on (the question answered Yes) until it has sent.
    void auftragAuslösen() {
        menü("Auftraege1");
        QCOMPARE(form->aktuellerBildschirm(), TForm1::TBildschirmArt::Auftraege);
        TfrAuftrag* f = liste()->frLA.value(0);
        QVERIFY(f);
        f->chBoxAlarm->setChecked(true);
        meldungen.antworten.enqueue(true);
        klicke(f->pnlChBoxAuftrag);
        QTRY_COMPARE_WITH_TIMEOUT(f->edtSendeStatusAnzeige->text(), QStringLiteral("gesendet"),
                                  5000);
    }
};

} // namespace

class TestGeraeteWechsel : public QObject {
    Q_OBJECT
private slots:
    void jedeAnfrageGehtAnDasGezeigteGeraet_data() {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("nach");
        QTest::addColumn<int>("unit");
        QTest::newRow("wählen 1→2") << "wählen"
                                    << "Eins"
                                    << "Zwei" << 2;
        QTest::newRow("wählen 2→1") << "wählen"
                                    << "Zwei"
                                    << "Eins" << 1;
        QTest::newRow("hinzufügen 1→3") << "hinzufügen"
                                        << "Eins"
                                        << "Drei" << 3;
        QTest::newRow("hinzufügen 2→3") << "hinzufügen"
                                        << "Zwei"
                                        << "Drei" << 3;
        QTest::newRow("löschen 1→2") << "löschen"
                                     << "Eins"
                                     << "Zwei" << 2;
        QTest::newRow("löschen 2→1") << "löschen"
                                     << "Zwei"
                                     << "Eins" << 1;
    }

    void jedeAnfrageGehtAnDasGezeigteGeraet() {
        QFETCH(QString, aktion);
        QFETCH(QString, von);
        QFETCH(QString, nach);
        QFETCH(int, unit);
        const int alteUnit = von == QLatin1String("Eins") ? 1 : 2;
        TStation s;
        QVERIFY(s.starte(von));
        QVERIFY2(s.form->zustand().dreiSchritteErledigt(),
                 qPrintable(s.meldungen.meldungen.join('\n')));

        // The old device's order fires and raises its alarm with its indicator file.
        s.auftragAuslösen();
        const QString alarmDatei =
            s.ordner.filePath(aktGerät(QString::number(alteUnit), von) + "Alarm-1.ind");
        QVERIFY(QFile::exists(alarmDatei));
        for (const TAnfrage& a : s.anfragenBis(16, kAdrWarmwasser))
            QCOMPARE(a.unit, alteUnit);

        // The switch, on the connection screen.
        s.menü("Verbindung1");
        TVerbindungsBildschirm* v = s.v();
        s.meldungen.fragen.clear();
        if (aktion == QStringLiteral("wählen")) {
            klicke(v->comBoxGeräteName);
            QTest::keyClick(v->comBoxGeräteName,
                            nach == QLatin1String("Zwei") ? Qt::Key_Down : Qt::Key_Up);
        } else if (aktion == QStringLiteral("hinzufügen")) {
            klicke(v->pnlGerätHinzufügen);
        } else {
            klicke(v->pnlGerätLöschen);
        }
        // Only deleting offers to delete the device's files (answered No); the device question
        // waits for the next action that needs it.
        QVERIFY(!s.meldungen.fragen.contains(kFrage));
        QVERIFY2(v->edtSlaveNr->text() == QString::number(unit),
                 qPrintable(v->edtSlaveNr->text() + '|' + v->comBoxGeräteName->currentText() + '|' +
                            s.meldungen.meldungen.join('|') + '|' + s.meldungen.fragen.join('|')));
        // The old device is let go at once: no green lamp for a link to it, its order off and
        // its alarm file gone.
        QCOMPARE(v->LblVerbindenMitGerät->text(), QStringLiteral("Verbinden mit Gerät"));
        QCOMPARE(v->LblGeräteWerteAbrufen->text(), QStringLiteral("Datenabruf starten"));
        QVERIFY(!s.form->zustand().Verbunden);
        QVERIFY(!QFile::exists(alarmDatei));
        QVERIFY(s.form->alarm()->AlarmNummern().isEmpty());

        if (aktion == QStringLiteral("hinzufügen")) {
            // The new device is named by typing, then given its address and control file.
            QTest::keyClicks(v->comBoxGeräteName->lineEdit(), nach);
            QCOMPARE(s.meldungen.meldungen, QStringList());
            QCOMPARE(v->comBoxGeräteName->currentText(), nach);
            tippe(v->edtIP, QStringLiteral("127.0.0.1"));
            tippe(v->edtPort, QString::number(s.sim.port()));
            tippe(v->edtExcelDateiname, kBeispiel);
            QTRY_COMPARE(v->comBoxGeräteName->itemText(2), nach);
        }
        // Steps 1 to 3; changed device data are asked about once, before the control file.
        s.meldungen.antworten.enqueue(true);
        klicke(v->pnlExcelEinlesen);
        klicke(v->pnlVerbindenMitGerät);
        QVERIFY2(s.form->zustand().Verbunden, qPrintable(s.meldungen.meldungen.join('\n')));
        klicke(v->pnlGeräteWerteAbrufen);
        QVERIFY2(s.form->zustand().lesenGestartet, qPrintable(s.meldungen.meldungen.join('\n')));
        QCOMPARE(s.meldungen.fragen.count(kFrage), aktion == QStringLiteral("wählen") ? 0 : 1);

        // Polling, whatever screen is shown.
        s.neueAnfragen();
        QVERIFY(s.form->timer().TimerPoll->isActive());
        QVERIFY(s.durchlauf());
        const QList<TAnfrage> gelesen = s.anfragenBis(3);
        QVERIFY(std::any_of(gelesen.cbegin(), gelesen.cend(),
                            [](const TAnfrage& a) { return a.fc == 4; }));
        for (const TAnfrage& a : std::as_const(gelesen))
            QCOMPARE(a.unit, unit);

        // "Eingeben" on the measurement screen.
        s.menü("MessundSteuerwerte1");
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Messwerte);
        TMesszeilen* z = s.form->messzeilen();
        int n = 1;
        while (n < z->dzS.size() && z->dzS[n].Bez->text() != QLatin1String("Heizkreis-Sollwert"))
            ++n;
        QVERIFY(n < z->dzS.size());
        s.form->messwerte()->ScrollBox2->ensureWidgetVisible(z->dzS[n].Eing);
        klicke(z->dzS[n].SollWert);
        QTest::keyClicks(z->dzS[n].SollWert, QStringLiteral("30"));
        klicke(z->dzS[n].Eing);
        QVERIFY2(s.meldungen.meldungen.isEmpty(), qPrintable(s.meldungen.meldungen.join('|')));
        const QList<TAnfrage> eingeben = s.anfragenBis(16);
        QCOMPARE(std::count_if(eingeben.cbegin(), eingeben.cend(),
                               [](const TAnfrage& a) { return a.fc == 16; }),
                 1);
        for (const TAnfrage& a : eingeben)
            QCOMPARE(a.unit, unit);

        // The new device's quick button.
        s.menü("Direktsteuerung1");
        TDirektsteuerungBildschirm* d = s.form->direktsteuerung();
        QCOMPARE(d->lblPnlDirBtn[0]->text(), QStringLiteral("Knopf von ") + nach);
        klicke(d->lblPnlDirBtn[0]);
        QCOMPARE(s.meldungen.meldungen, QStringList());
        const QList<TAnfrage> knopf = s.anfragenBis(16);
        QVERIFY(!knopf.isEmpty());
        for (const TAnfrage& a : knopf)
            QCOMPARE(a.unit, unit);

        // The new device's order.
        s.auftragAuslösen();
        QCOMPARE(s.liste()->frLA[0]->edtAuftragsname->text(),
                 QStringLiteral("Auftrag von ") + nach);
        bool auftragGeschrieben = false;
        for (const TAnfrage& a : s.anfragenBis(16, kAdrWarmwasser)) {
            QCOMPARE(a.unit, unit);
            auftragGeschrieben = auftragGeschrieben || (a.fc == 16 && a.adr == kAdrWarmwasser);
        }
        QVERIFY(auftragGeschrieben);
    }
};

QTEST_MAIN(TestGeraeteWechsel)
#include "tst_geraetewechsel.moc"
