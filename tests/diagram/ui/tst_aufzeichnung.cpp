// Recording against the simulator: rows ticked on the measurement screen become series
// when the diagram screen opens, and fill every 30 seconds of a replaced clock.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TDateiDialogListe.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "diagram/TTestUhr.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammDateien.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Velmor;

namespace {
// Control file the simulator is started with; the same path is used to build the simulator
// settings, and it is fixed at build time from the source directory.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
// Simulator options: speed 0 and fixed values for the three identifiers the tests tick, so every
// poll reads the same numbers. The values use the decimal comma, so "-5,7" comes back as -5.7 in
// the series.
const QStringList kFesteWerte{"--speed",      "0",     "--set",       "T_AUSSEN=-5,7", "--set",
                              "T_VORLAUF=45", "--set", "SOLL_HK=21,5"};

// Holds one running station: a temporary folder for settings and exports, the simulator process,
// the recorded messages with their queued answers, a replaceable clock, and the main form built on
// all of them. Members are destroyed in reverse order, so the form goes before the clock, the
// messages and the simulator it was handed.
struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    TTestUhr uhr;
    std::unique_ptr<TForm1> form;

    // Returns false when the simulator does not start. The settings file must be written into the
    // folder before the form is built, because the form learns the simulator's port only through
    // that folder's settings.
    bool starte() {
        if (!sim.starte(QStringList{"--control-file", kBeispiel} + kFesteWerte))
            return false;
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(kBeispiel, sim.port()));
        form =
            std::make_unique<TForm1>(ordner.path(), &meldungen, nullptr, nullptr, QString(), &uhr);
        form->show();
        return true;
    }
    // Searches the read table (dz) or the write table (dzS) for the identifier, starting at index
    // 1 so entry 0 is never matched. Returns -1 when no row carries it.
    int zeile(bool lesen, const QString& kennung) const {
        const TMesszeilen& z = *form->messzeilen();
        const int n = int(lesen ? z.dz.size() : z.dzS.size());
        for (int i = 1; i < n; ++i)
            if ((lesen ? z.dz[i].kennung : z.dzS[i].kennung) == kennung)
                return i;
        return -1;
    }
    // Clicks the row's check box as an operator ticking it for recording. The identifier must
    // exist in the chosen table.
    void ankreuzen(bool lesen, const QString& kennung) {
        TMesszeilen& z = *form->messzeilen();
        const int n = zeile(lesen, kennung);
        (lesen ? z.dz[n].ChBox : z.dzS[n].ChBox)->click();
    }
    // Runs one poll by calling the poll timer's slot directly, then waits up to 20 s for the
    // end-of-pass signal. The spy is set up before the call, so a signal emitted during it is
    // still counted.
    bool durchlauf() {
        QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }
    TDiagrammManager& manager() { return *form->diagrammManager(); }
    TDiagrammSteuerung& steuerung() { return *form->diagrammSteuerung(); }
    // The start-time label of the diagram screen. Tests compare it before and after an action to
    // tell whether a new recording began.
    QString startzeit() { return form->diagramme()->lblStartzeitWert->text(); }
};
} // namespace

class TestAufzeichnung : public QObject {
    Q_OBJECT
private slots:
    void recordsThreeRowsEvery30Seconds() {
        TStation s;
        QVERIFY(s.starte());
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Messwerte);
        // Nothing selected: the screen stays closed with its message.
        QVERIFY(!s.form->DiagrammeBildschirmZeigen());
        // The refusal leaves exactly one message.
        QCOMPARE(s.meldungen.meldungen.size(), 1);

        // Two read rows and one write row are ticked. The series follow this order, so series 2 is
        // the write row SOLL_HK.
        s.ankreuzen(true, "T_AUSSEN");
        s.ankreuzen(true, "T_VORLAUF");
        s.ankreuzen(false, "SOLL_HK");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        QCOMPARE(s.form->aktuellerBildschirm(), TForm1::TBildschirmArt::Diagramme);
        QVERIFY(s.manager().IstAufzeichnungAktiv());
        QVERIFY(s.form->timer().TimerAufzeichnung->isActive());
        QCOMPARE(s.manager().anzahl(), 3);
        QCOMPARE(s.manager().reihe(0)->Kennung(), QStringLiteral("T_AUSSEN"));
        QCOMPARE(s.manager().reihe(2)->Kennung(), QStringLiteral("SOLL_HK"));
        QCOMPARE(s.manager().reihe(0)->Farbe(), 0x000000); // Black
        QCOMPARE(s.manager().reihe(1)->Farbe(), 0x000080); // Maroon as 0x00BBGGRR
        // The label shows the replaced clock's time, so it can be compared exactly.
        QCOMPARE(s.startzeit(), s.uhr.t.toString("dd.MM.yyyy,  hh:mm:ss"));
        QVERIFY(s.form->diagramme()->pnlHinweisAufzeichnungRahmen->isVisible());

        // Each tick moves the clock on 30 s, runs a full poll so the rows show fresh simulator
        // values, and then calls the recording timer's slot to store them.
        for (int tick = 1; tick <= 3; ++tick) {
            s.uhr.weiter(30'000);
            QVERIFY(s.durchlauf());
            s.steuerung().TimerAufzeichnungTimer();
        }
        const auto& punkte = s.manager().reihe(0)->Punkte();
        // At least four points are needed so each of the last three has a point before it.
        QVERIFY(punkte.size() >= 4);
        // Starting at size-3 keeps i-1 in range; each of the last three gaps must be exactly 30
        // 000 ms.
        for (std::size_t i = punkte.size() - 3; i < punkte.size(); ++i)
            QCOMPARE(tageszahlInMsDiff(punkte[i - 1].Zeitpunkt, punkte[i].Zeitpunkt), 30'000);
        QCOMPARE(punkte.back().Wert, -5.7);
        QCOMPARE(s.manager().reihe(1)->Punkte().back().Wert, 45.0);
        QCOMPARE(s.manager().reihe(2)->Punkte().back().Wert, 21.5);
        // Three ticks of 30 s make 90 s, shown as 00:01:30.
        QCOMPARE(s.form->diagramme()->lblDauerWert->text(), QStringLiteral("00:01:30"));
        // A day later the field says the window is full.
        s.uhr.weiter(86'400'000);
        // Called directly after a jump of 24 hours, with no recording tick in between.
        s.steuerung().dauerAktualisieren();
        QCOMPARE(s.form->diagramme()->lblDauerWert->text(), QStringLiteral("24 Stunden (Max.)"));
    }

    // A second opening keeps the recording; a colour change starts a new one.
    void reopeningKeepsOrRestarts() {
        TStation s;
        QVERIFY(s.starte());
        s.ankreuzen(true, "T_AUSSEN");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        const QString start = s.startzeit();
        // Back to the measurement screen; opening the diagrams a minute later keeps the start
        // time.
        QVERIFY(s.form->MesswerteBildschirm_Zeigen());
        s.uhr.weiter(60'000);
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        QCOMPARE(s.startzeit(), start);
        QVERIFY(!s.manager().reihe(0)->Punkte().empty());
        // The notice only at the first recording of a run.
        s.steuerung().TimerDiagrammHinweisTimer();
        QVERIFY(!s.form->diagramme()->pnlHinweisAufzeichnungRahmen->isVisible());

        QVERIFY(s.form->MesswerteBildschirm_Zeigen());
        s.uhr.weiter(60'000);
        // The colour box of the T_AUSSEN row. The answer is queued before the change because
        // choosing a colour asks a question.
        QComboBox* farbe = s.form->messzeilen()->dz[s.zeile(true, "T_AUSSEN")].clBox;
        s.meldungen.antworten.enqueue(true);
        farbe->setCurrentIndex(7);
        s.form->aufzeichnungsAuswahl()->clBoxSelect(farbe);
        // After the confirmed colour change, recording is stopped until the diagram screen is
        // opened again.
        QVERIFY(!s.manager().IstAufzeichnungAktiv());
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        QVERIFY(s.startzeit() != start);
        QCOMPARE(s.manager().reihe(0)->Farbe(), 0x0000FF); // Red
        // The new recording's first point lies at the current clock time, a 0 ms difference.
        QCOMPARE(tageszahlInMsDiff(s.manager().reihe(0)->Punkte().front().Zeitpunkt,
                                   zuTageszahl(s.uhr.t)),
                 0);
        QVERIFY(!s.form->diagramme()->pnlHinweisAufzeichnungRahmen->isVisible());
    }

    void restartAsksAndStartsAnew_data() {
        QTest::addColumn<bool>("ja");
        QTest::newRow("No changes nothing") << false;
        QTest::newRow("Yes starts a new recording") << true;
    }
    void restartAsksAndStartsAnew() {
        QFETCH(bool, ja);
        TStation s;
        QVERIFY(s.starte());
        s.ankreuzen(true, "T_VORLAUF");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        const QString start = s.startzeit();
        const std::size_t vorher = s.manager().reihe(0)->Punkte().size();
        s.uhr.weiter(120'000);
        s.meldungen.antworten.enqueue(ja);
        s.steuerung().pnlAufzeichnungNeuStartenClick();
        // Exactly one question is asked, whatever the answer.
        QCOMPARE(s.meldungen.fragen.size(), 1);
        // The start time changes only on yes.
        QCOMPARE(s.startzeit() != start, ja);
        if (ja) {
            QCOMPARE(s.form->diagramme()->lblDauerWert->text(), QStringLiteral("00:00:00"));
            QVERIFY(s.manager().IstAufzeichnungAktiv());
            // Every series starts with points at the new start time only.
            for (const TMesspunkt& p : s.manager().reihe(0)->Punkte())
                QCOMPARE(tageszahlInMsDiff(p.Zeitpunkt, zuTageszahl(s.uhr.t)), 0);
        } else {
            // On no, the point count is unchanged, since no recording tick ran during the 120 s.
            QCOMPARE(s.manager().reihe(0)->Punkte().size(), vorher);
        }
    }

    // Save, load back (continued with live values), load a 3-day-old file (shifted), and the
    // automatic save at a full hour of the replaced clock.
    void savesAndLoadsDiagramFiles() {
        TStation s;
        QVERIFY(s.starte());
        s.ankreuzen(true, "T_AUSSEN");
        s.ankreuzen(true, "T_VORLAUF");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        s.uhr.weiter(30'000);
        s.steuerung().TimerAufzeichnungTimer();
        // The file name starts with the device prefix that the dialog filters are checked against
        // below.
        const QString pfad = s.ordner.filePath("01-Testpumpe, Export test.csv");
        TDiagrammDateien& d = *s.form->diagrammDateien();
        QString filterSpeichern, filterLaden;
        // Replaces both file dialogs with callbacks that record the filter they are given and
        // return the fixed path, so saving and loading use the same file without any user input.
        d.setDateiWahl(
            [&](const QString&, const QString&, const QString& f) {
                filterSpeichern = f;
                return pfad;
            },
            [&](const QString&, const QString&, const QString& f) {
                filterLaden = f;
                return pfad;
            });
        d.btnDatenSatzSpeichernClick();
        QCOMPARE(s.meldungen.meldungen.last(), QStringLiteral("Datei gespeichert: ") + pfad);
        // Point count of series 1, compared after the reload.
        const std::size_t punkte = s.manager().reihe(1)->Punkte().size();

        // Answers are used in order: the first confirms loading, the second declines shifting.
        s.meldungen.antworten.enqueue(true);  // load: yes
        s.meldungen.antworten.enqueue(false); // shift: no
        d.AlteDatenladencsv1Click();
        QCOMPARE(s.manager().anzahl(), 2);
        QCOMPARE(s.manager().reihe(1)->Kennung(), QStringLiteral("T_VORLAUF"));
        QCOMPARE(s.manager().reihe(1)->Punkte().size(), punkte);
        QCOMPARE(s.manager().reihe(1)->Punkte().back().Wert, 45.0);
        // The reload is continued with live values, so the old-data flag stays false.
        QVERIFY(!s.steuerung().alteDatenGeladen);
        // Both dialogs list this device's exports only.
        {
            // A second folder holds three empty exports: one with this device's prefix, one with
            // another prefix and one with none. Both recorded filters must list only the first.
            QTemporaryDir andere;
            for (const char* n : {"01-Testpumpe, Export 2026-03-11, 1000.csv",
                                  "02-Wärmepumpe Keller, Export 2026-03-11, 1000.csv",
                                  "Export 2026-03-11, 1000.csv"}) {
                QFile f(andere.filePath(QString::fromUtf8(n)));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            const QStringList eigene{QStringLiteral("01-Testpumpe, Export 2026-03-11, 1000.csv")};
            QCOMPARE(dialogListe(andere.path(), filterSpeichern, 1), eigene);
            QCOMPARE(dialogListe(andere.path(), filterLaden, 1), eigene);
        }
        // Polling keeps running while the reloaded data is continued live.
        QVERIFY(s.form->timer().TimerPoll->isActive());
        QCOMPARE(s.form->diagramme()->lblMesswerteImZeitlichenVerlauf->text(),
                 QStringLiteral("        Messwerte aus einer früheren Aufzeichnung (mit aktueller "
                                "Fortsetzung)"));

        // Three days on, the saved data lies outside the window. Only the load question is asked,
        // and the old-data flag stops polling.
        s.uhr.weiter(3 * 86'400'000LL);
        const int fragen = int(s.meldungen.fragen.size());
        s.meldungen.antworten.enqueue(true);
        d.AlteDatenladencsv1Click();
        QCOMPARE(int(s.meldungen.fragen.size()), fragen + 1); // no question about shifting
        QVERIFY(s.steuerung().alteDatenGeladen);
        QVERIFY(!s.form->timer().TimerPoll->isActive());
        // tageszahlInMsDiff returns now minus (last point plus correction), so the shifted data
        // ends 6 minutes before now.
        QCOMPARE(tageszahlInMsDiff(s.manager().FindeLetztenZeitpunkt() +
                                       s.steuerung().ZeitKorrekturAbstand,
                                   zuTageszahl(s.uhr.t)),
                 6 * 60'000);

        // Automatic save: "06", every 4 hours; once per hour, into the program folder.
        d.setAutomatischeEinstellungen([]() { return QPair<QString, QString>("06", "4"); });
        // The clock is set just past a full hour and checked twice, 700 ms apart, within that
        // hour. Exactly one export for that hour must lie in the program folder.
        s.uhr.t = QDateTime(QDate(2026, 3, 11), QTime(10, 0, 0, 400));
        d.automSpeicherungPrüfen();
        s.uhr.weiter(700);
        d.automSpeicherungPrüfen();
        const QStringList dateien =
            QDir(s.ordner.path()).entryList({"*Export 2026-03-11, 1000.csv"}, QDir::Files);
        QCOMPARE(dateien.size(), 1);
    }

private:
    // Returns b minus a in milliseconds, positive when b is later, via tageszahlInMs.
    static qint64 tageszahlInMsDiff(double a, double b) {
        return Velmor::tageszahlInMs(b) - Velmor::tageszahlInMs(a);
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets of the form need.
QTEST_MAIN(TestAufzeichnung)
#include "tst_aufzeichnung.moc"
