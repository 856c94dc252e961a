// The orders screen in the whole window: frames, numbering, the switch, the file, and orders
// that fire against the simulator with their alarm and SMS.

#include "alarm/TTestHttpsServer.h"
#include "alarm/core/TAlarmZustand.h"
#include "alarm/core/TSmsVersand.h"
#include "alarm/ui/TAlarmAnzeige.h"
#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "orders/core/TAuftragsDatei.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "orders/ui/TAuftragsBildschirm.h"
#include "orders/ui/TAuftragsListe.h"
#include "orders/ui/TfrAuftrag.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QUrl>
#include <QtTest>

namespace {
// Drives the orders screen through the main window TForm1 in a temporary program folder. A station
// fixture writes the settings, can start the simulator, answers file dialogs from gewählteDatei
// and questions from a queue. Tests click the panels as an operator would and check frames, combo
// boxes, the menu text and the controller's data. For live orders they read the simulator's log
// and holding registers over Modbus TCP. The last test also sends SMS to a local HTTPS server and
// checks the alarm file, panel and message body. kBeispiel is the control file for both simulator
// and device settings.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");

// A station in its own program folder; with `simArgs` it starts against the simulator.
struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    // Created only after the settings are written, so the window opens over a folder that already
    // holds them; resetting and rebuilding it stands for a restart.
    std::unique_ptr<TForm1> form;
    QString gewählteDatei; // what the file dialog answers

    // With simArgs the simulator is started with the example control file and the extra flags, and
    // the settings point at its port. A failed start returns false for the caller's QVERIFY.
    // Without simArgs one device is listed at index 0 and counted as present, with no simulator.
    // The list's file dialog is replaced by a lambda returning gewählteDatei; as saveAndLoad
    // shows, an empty name acts as a cancelled dialog.
    bool starte(const QStringList* simArgs = nullptr) {
        TEinstellungen e;
        if (simArgs) {
            if (!sim.starte(QStringList{"--control-file", kBeispiel, "--verbose"} + *simArgs))
                return false;
            e = simulatorEinstellungen(kBeispiel, sim.port());
        } else {
            // The device is listed, nothing is loaded or connected.
            e.GeräteAnfangsItemText = QStringLiteral("Testpumpe");
            e.geräte.Ger[0] = {kBeispiel, "1", "Testpumpe", "127.0.0.1", "502"};
            e.geräte.VorhandeneGeräte = 1;
        }
        schreibeEinstellungen(ordner.path(), e);
        form = std::make_unique<TForm1>(ordner.path(), &meldungen);
        form->show();
        liste()->setDateiDialog(
            [this](bool, const QString&, const QString&, const QString&) { return gewählteDatei; });
        return true;
    }
    TAuftragsListe* liste() const { return form->auftragsListe(); }
    TAuftragsSteuerung* steuerung() const { return form->auftragsSteuerung(); }
    // QList::value returns nullptr past the end instead of failing.
    TfrAuftrag* frame(int i) const { return liste()->frLA.value(i); }
    // Text of the action named Auftraege1. Tests compare it exactly, including the count of active
    // orders and the trailing spaces.
    QString menue() const {
        return form->menuBar()->findChild<QAction*>(QStringLiteral("Auftraege1"))->text();
    }
    QString präfix() const { return form->aktGerätPräfix(); }
    // Activation asks a question first, so a Yes is queued before the click; with the queue empty
    // the answer is No.
    void aktiviere(int i) {
        meldungen.antworten.enqueue(true);
        QTest::mouseClick(frame(i)->pnlChBoxAuftrag, Qt::LeftButton);
    }
    // Fails the test, naming the text, when the combo box does not offer it.
    static void wähle(QComboBox* c, const QString& text) {
        const int i = c->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        c->setCurrentIndex(i);
    }
    // Quantity A compared with a threshold, setpoint A sent.
    void richteEin(int i, const QString& vergleich, const QString& wert, const QString& soll,
                   const QString& sollwert) {
        TfrAuftrag* f = frame(i);
        wähle(f->cbBezA, QStringLiteral("Vorlauftemperatur"));
        wähle(f->cbVergleichA, vergleich);
        f->edtWertA->setText(wert);
        wähle(f->cbBezSendenA, soll);
        f->edtSollwertSendenA->setText(sollwert);
    }
    // Counts function-16 writes to one address in the simulator's log. The comma after the address
    // keeps "110" from also matching "1100".
    int schreibAnfragen(const QString& adr) {
        int n = 0;
        for (const QString& z : sim.ausgabe().split(QLatin1Char('\n')))
            if (z.contains(QStringLiteral("FC 16, Adr ") + adr + QLatin1Char(',')))
                ++n;
        return n;
    }
    // Each call opens its own connection and reads a single register; value(0) gives 0 if nothing
    // came back.
    quint16 holding(int adr) {
        TModbusTCPClient c;
        c.Connect(QStringLiteral("127.0.0.1"), sim.port());
        return c.ReadHoldingRegisters(1, quint16(adr), 1).value(0);
    }
};

// The operator leaves a field (the offscreen window never becomes active by itself).
void verlasse(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut);
    QApplication::sendEvent(w, &e);
}

// Background colour of the frame body, which the tests use to check the colour each frame gets
// from its position.
QColor körperFarbe(const TfrAuftrag* f) {
    return f->pnlAuftrag->palette().color(QPalette::Window);
}
} // namespace

class TestAuftragsBildschirm : public QObject {
    Q_OBJECT
private slots:
    // Without an order file, the first showing reports it once, naming the device-prefixed
    // standard file, and offers one inactive frame. A second showing after the connection screen
    // must neither report again nor drop the three frames.
    void firstShowingWithoutFileTellsOnceAndOffersOneOrder() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        QCOMPARE(s.meldungen.meldungen.size(), 1);
        QVERIFY(s.meldungen.meldungen.first().startsWith(
            QStringLiteral("Die Standard-Auftragsdatei (")));
        QVERIFY(s.meldungen.meldungen.first().endsWith(QStringLiteral(
            "01-Testpumpe, Aufträge.dat) konnte nicht gefunden werden.\r\nBitte eine andere "
            "Datei laden oder neue Aufträge erstellen.")));
        QCOMPARE(s.liste()->frLA.size(), 1);
        TfrAuftrag* f = s.frame(0);
        QCOMPARE(f->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 1 (deaktiviert)"));
        QCOMPARE(körperFarbe(f), QColor(255, 255, 240));
        // No control file yet: only the prompt and the empty line.
        QCOMPARE(f->cbBezA->count(), 2);
        // Index -1 means no entry is chosen yet.
        QCOMPARE(f->cbBezA->currentIndex(), -1);
        QCOMPARE(f->dtPDatum->date(), QDate::currentDate());

        // Plus on frame 0 and then on the new frame 1 gives three frames, each with its own body
        // colour, and frame 1 must sit below the whole body of frame 0.
        QTest::mouseClick(f->pnlPlusAuftrag, Qt::LeftButton);
        QTest::mouseClick(s.frame(1)->pnlPlusAuftrag, Qt::LeftButton);
        QCOMPARE(körperFarbe(s.frame(1)), QColor(255, 240, 240));
        QCOMPARE(körperFarbe(s.frame(2)), QColor(240, 255, 240));
        QCOMPARE(s.frame(2)->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 3 (deaktiviert)"));
        QVERIFY(s.frame(1)->y() > s.frame(0)->y() + s.frame(0)->pnlAuftrag->height());

        s.form->zeigeVerbindungsBildschirm();
        s.form->auftragsBildschirmzeigen();
        QCOMPARE(s.meldungen.meldungen.size(), 1);
        QCOMPARE(s.liste()->frLA.size(), 3);
    }

    void deletingOrderTwoOfFourRenumbersTheRest() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        // Builds four orders; deleting number 2 moves "drei" up into index 1 at the old position.
        // The controller's data shifts with it, so its index 2 holds "vier".
        for (int k = 0; k < 3; ++k)
            s.liste()->ErzeugeNeuesAuftragsfeld();
        s.frame(2)->edtAuftragsname->setText(QStringLiteral("drei"));
        s.frame(3)->edtAuftragsname->setText(QStringLiteral("vier"));
        const int y1 = s.frame(1)->y();
        // Keeps the widget of order 4, to show that its switch, now at index 2, acts on the
        // renumbered order 3.
        TfrAuftrag* vier = s.frame(3);
        s.meldungen.antworten.enqueue(true);
        QTest::mouseClick(s.frame(1)->pnlAuftragLöschen, Qt::LeftButton);
        QCOMPARE(s.meldungen.fragen.last(),
                 QStringLiteral("Soll dieser Auftrag wirklich gelöscht werden?"));
        QCOMPARE(s.liste()->frLA.size(), 3);
        QCOMPARE(s.frame(1)->edtAuftragsname->text(), QStringLiteral("drei"));
        QCOMPARE(s.frame(1)->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 2 (deaktiviert)"));
        QCOMPARE(s.frame(1)->y(), y1);
        QCOMPARE(s.steuerung()->auftrag(2).daten.Auftragsname, QStringLiteral("vier"));
        // The switch of the former order 4 acts on order 3.
        s.aktiviere(2);
        QCOMPARE(vier->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 3 (aktiviert)"));
        QVERIFY(s.steuerung()->auftrag(2).haken);
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (1)      "));
    }

    // Deleting the last remaining order keeps the same frame widget but resets it to the
    // placeholder name, empty setpoint, prompt choice and today's date. It is also switched off,
    // so the menu loses its count.
    void deletingTheOnlyOrderResetsItsFrame() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        TfrAuftrag* f = s.frame(0);
        f->edtAuftragsname->setText(QStringLiteral("weg"));
        f->edtSollwertSendenA->setText(QStringLiteral("21"));
        f->dtPDatum->setDate(QDate(2030, 5, 5));
        s.aktiviere(0);
        s.meldungen.antworten.enqueue(true);
        QTest::mouseClick(f->pnlAuftragLöschen, Qt::LeftButton);
        QCOMPARE(s.frame(0), f);
        QCOMPARE(f->edtAuftragsname->text(), QStringLiteral("Auftragsname"));
        QCOMPARE(f->edtSollwertSendenA->text(), QString());
        QCOMPARE(f->cbBezA->currentText(), QStringLiteral("Bitte auswählen..."));
        QCOMPARE(f->dtPDatum->date(), QDate::currentDate());
        QCOMPARE(f->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 1 (deaktiviert)"));
        QCOMPARE(f->lblChBoxAuftrag->text(), QString());
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge     "));
    }

    void activationAsksAndCancelChangesNothing() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        // After this refusal the menu still shows three trailing spaces, while after a switch-off
        // it shows five; switching off needs no queued answer.
        QTest::mouseClick(s.frame(0)->pnlChBoxAuftrag, Qt::LeftButton); // answered No
        QVERIFY(s.meldungen.fragen.last().startsWith(
            QStringLiteral("Mit Aktivierung dieses Auftrags werden unter Umständen wichtige")));
        QCOMPARE(s.frame(0)->lblChBoxAuftrag->text(), QString());
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge   "));
        s.aktiviere(0);
        QCOMPARE(s.frame(0)->lblChBoxAuftrag->text(), QStringLiteral("☑"));
        QCOMPARE(s.frame(0)->edtSendeStatusAnzeige->text(), QStringLiteral("Prüfung"));
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (1)      "));
        QTest::mouseClick(s.frame(0)->pnlChBoxAuftrag, Qt::LeftButton);
        QCOMPARE(s.frame(0)->edtSendeStatusAnzeige->text(), QStringLiteral("deaktiviert"));
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge     "));
    }

    // Ticking the alarm sound ticks the alarm, but unticking it leaves the alarm on. The name
    // field clears its placeholder on click and restores it when left empty.
    void fieldBehaviours() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        TfrAuftrag* f = s.frame(0);
        f->chBoxAlarmSound->setChecked(true);
        QVERIFY(f->chBoxAlarm->isChecked());
        f->chBoxAlarmSound->setChecked(false);
        QVERIFY(f->chBoxAlarm->isChecked());
        QTest::mouseClick(f->edtAuftragsname, Qt::LeftButton);
        QCOMPARE(f->edtAuftragsname->text(), QString());
        verlasse(f->edtAuftragsname);
        QCOMPARE(f->edtAuftragsname->text(), QStringLiteral("Auftragsname"));
        f->cbSendeWiederholung->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand; choosing a
        // repeat fills the count with 1.
        emit f->cbSendeWiederholung->activated(2);
        QCOMPARE(f->edtSendeWiederholungAnzahl->text(), QStringLiteral("1"));
        f->edtSendeWiederholungAnzahl->setFocus();
        QTest::keyClick(f->edtSendeWiederholungAnzahl, Qt::Key_Backspace);
        // The count field rejects the letter, and leaving it empty resets the repeat to none.
        QTest::keyClicks(f->edtSendeWiederholungAnzahl, QStringLiteral("x"));
        QCOMPARE(f->edtSendeWiederholungAnzahl->text(), QString());
        verlasse(f->edtSendeWiederholungAnzahl);
        QCOMPARE(f->cbSendeWiederholung->currentText(), QStringLiteral("keine Wiederholung"));
        // Setting a time ticks the time condition.
        f->dtPUhrzeit->setTime(QTime(14, 30));
        QVERIFY(f->cbBedingungUhrZeit->isChecked());
    }

    void saveAndLoadThroughTheScreen() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        s.liste()->ErzeugeNeuesAuftragsfeld();
        // Two orders are saved, the first with a ';' in its name and the second active with a
        // repeat and an alarm.
        s.frame(0)->edtAuftragsname->setText(QStringLiteral("Nacht; kühl"));
        s.frame(1)->edtWertA->setText(QStringLiteral("50,5"));
        s.frame(1)->cbSendeWiederholung->setCurrentIndex(3);
        s.frame(1)->edtSendeWiederholungAnzahl->setText(QStringLiteral("2"));
        s.frame(1)->chBoxAlarm->setChecked(true);
        s.aktiviere(1);
        s.gewählteDatei = s.ordner.filePath(s.präfix() + QStringLiteral("Aufträge.dat"));
        QTest::mouseClick(s.form->auftraege()->pnlAuftrrägeSpeichern, Qt::LeftButton);
        QVERIFY(QFile::exists(s.gewählteDatei));

        // Cancelling the question or the dialog keeps the active order.
        QTest::mouseClick(s.form->auftraege()->pnlAuftrrägeLaden, Qt::LeftButton);
        // The first click above had no answer queued, so the question stopped it. This Yes reaches
        // the dialog, which returns an empty name, so nothing loads and order 2 stays active.
        s.meldungen.antworten.enqueue(true);
        const QString datei = s.gewählteDatei;
        s.gewählteDatei.clear();
        QTest::mouseClick(s.form->auftraege()->pnlAuftrrägeLaden, Qt::LeftButton);
        QVERIFY(s.steuerung()->auftrag(1).haken);
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (1)      "));

        s.meldungen.antworten.enqueue(true);
        s.gewählteDatei = datei;
        // Loading replaces the orders: ';' comes back as ',', index 3 reads back as the 20-minute
        // repeat, and the loaded frame has its alarm unticked and is inactive. The cover over the
        // list is hidden again.
        QTest::mouseClick(s.form->auftraege()->pnlAuftrrägeLaden, Qt::LeftButton);
        QCOMPARE(s.liste()->frLA.size(), 2);
        QCOMPARE(s.frame(0)->edtAuftragsname->text(), QStringLiteral("Nacht, kühl"));
        QCOMPARE(s.frame(1)->edtWertA->text(), QStringLiteral("50,5"));
        QCOMPARE(s.frame(1)->cbSendeWiederholung->currentText(), QStringLiteral("alle 20 Min."));
        QCOMPARE(s.frame(1)->edtSendeWiederholungAnzahl->text(), QStringLiteral("2"));
        QVERIFY(!s.frame(1)->chBoxAlarm->isChecked());
        QCOMPARE(s.frame(1)->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 2 (deaktiviert)"));
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge     "));
        QVERIFY(s.form->auftraege()->pnlScrollboxInhalt3Abdeckung->isHidden());
    }

    // The file holds one valid order followed by a line with 2 fields. Polling runs before the
    // showing. After the error the valid order must be shown, the list uncovered with updates
    // enabled, and polling still active.
    void malformedFileKeepsEarlierOrdersAndUncoversTheList() {
        TStation s;
        QVERIFY(s.starte());
        QFile f(s.ordner.filePath(QStringLiteral("01-Testpumpe, Aufträge.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        TAuftragData d;
        d.Auftragsname = QStringLiteral("gut");
        d.Datum = QDate(2026, 1, 1);
        d.Uhrzeit = QTime(12, 0);
        f.write(TAuftragsDatei::inBytes({d}) + "kaputt;1\r\n");
        f.close();
        s.form->timer().TimerPoll->start();
        s.form->auftragsBildschirmzeigen();
        QCOMPARE(s.meldungen.meldungen,
                 QStringList{"Die Auftragsdatei ist in Zeile 2 fehlerhaft: 2 statt 18 Felder."});
        QCOMPARE(s.liste()->frLA.size(), 1);
        QCOMPARE(s.frame(0)->edtAuftragsname->text(), QStringLiteral("gut"));
        QVERIFY(s.form->auftraege()->pnlScrollboxInhalt3Abdeckung->isHidden());
        QVERIFY(s.form->auftraege()->pnlScrollBoxInhalt3->updatesEnabled());
        QVERIFY(s.form->timer().TimerPoll->isActive());
    }

    // The combo box lists the prompt, the empty line and then the read rows, so Rücklauf, moved to
    // first row, lands at index 2. The choice follows the name, not the position. A catalogue
    // without the name leaves no selection and shows it marked as missing, while the order data
    // keeps "Rücklauf", and the full list selects it again.
    void reloadedCatalogueKeepsTheChoiceByNameAndAMissingNameStays() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        const QList<TAuftragsZeile> lese{{"Vorlauf", "45,0", "T_VORLAUF", "°C", "Heizwasser"},
                                         {"Rücklauf", "36,0", "T_RUECK", "°C", ""}};
        const QList<TAuftragsZeile> schreib{{"Soll", "21", "SOLL_HK", "°C", ""}};
        s.liste()->setZeilen(lese, schreib);
        TfrAuftrag* f = s.frame(0);
        TStation::wähle(f->cbBezA, QStringLiteral("Rücklauf"));
        QCOMPARE(f->lblAktWertA->text(), QStringLiteral("36,0 °C"));
        // A new control file: Rücklauf moved to another position.
        s.liste()->setZeilen({lese[1], lese[0]}, schreib);
        QCOMPARE(f->cbBezA->currentText(), QStringLiteral("Rücklauf"));
        QCOMPARE(f->cbBezA->currentIndex(), 2);
        // One without it: the order keeps the name, so its condition stays false.
        s.liste()->setZeilen({lese[0]}, schreib);
        QCOMPARE(f->cbBezA->currentIndex(), -1);
        QCOMPARE(s.steuerung()->auftrag(0).daten.BezA, QStringLiteral("Rücklauf"));
        QCOMPARE(f->cbBezA->placeholderText(), QStringLiteral("Rücklauf (fehlt)"));
        s.liste()->setZeilen(lese, schreib);
        QCOMPARE(f->cbBezA->currentText(), QStringLiteral("Rücklauf"));
    }

    // Saves to the standard file, destroys the window and builds a new one on the same folder. The
    // orders must then load without any message, and the first frame keeps its colour.
    void ordersSurviveARestart() {
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        s.liste()->ErzeugeNeuesAuftragsfeld();
        s.frame(1)->edtAuftragsname->setText(QStringLiteral("Legionellen"));
        s.gewählteDatei = s.liste()->standardDatei();
        QTest::mouseClick(s.form->auftraege()->pnlAuftrrägeSpeichern, Qt::LeftButton);
        s.form.reset();
        s.meldungen.meldungen.clear();
        s.form = std::make_unique<TForm1>(s.ordner.path(), &s.meldungen);
        s.form->auftragsBildschirmzeigen();
        QVERIFY(s.meldungen.meldungen.isEmpty());
        QCOMPARE(s.liste()->frLA.size(), 2);
        QCOMPARE(s.frame(1)->edtAuftragsname->text(), QStringLiteral("Legionellen"));
        QCOMPARE(körperFarbe(s.frame(0)), QColor(255, 255, 240));
    }

    // An active order takes no typing: its fields are locked, the firing sends the value it
    // was activated with (22,5 to a tenths register is 225), and the frame names it.
    void activeOrderIsLockedAndSendsItsActivationValue() {
        TStation s;
        // With T_VORLAUF set to 45, the condition "> 40" holds, so the order fires once active.
        const QStringList werte{"--speed", "0", "--set", "T_VORLAUF=45", "--set", "SOLL_HK=20"};
        QVERIFY(s.starte(&werte));
        s.form->auftragsBildschirmzeigen();
        s.meldungen.meldungen.clear();
        s.richteEin(0, QStringLiteral(">"), QStringLiteral("40"),
                    QStringLiteral("Heizkreis-Sollwert"), QStringLiteral("22,5"));
        s.aktiviere(0);
        TfrAuftrag* f = s.frame(0);
        // The active frame's setpoint field is disabled, so the typed "2" changes neither the
        // field nor the controller's data.
        QVERIFY(!f->edtSollwertSendenA->isEnabled());
        QTest::mouseClick(f->edtSollwertSendenA, Qt::LeftButton);
        QTest::keyClicks(f->edtSollwertSendenA, QStringLiteral("2"));
        QCOMPARE(f->edtSollwertSendenA->text(), QStringLiteral("22,5"));
        QCOMPARE(s.steuerung()->auftrag(0).daten.SollwertSendenA, QStringLiteral("22,5"));
        QTRY_COMPARE_WITH_TIMEOUT(f->edtSendeStatusAnzeige->text(), QStringLiteral("gesendet"),
                                  5000);
        // 22,5 in tenths is 225, written exactly once to register 110.
        QCOMPARE(int(s.holding(110)), 225);
        QCOMPARE(s.schreibAnfragen(QStringLiteral("110")), 1);
        QCOMPARE(f->lblSendeBericht->text(), QStringLiteral("Heizkreis-Sollwert: 22,5 gesendet"));
        QVERIFY(f->edtSollwertSendenA->isEnabled()); // done: editable again
        QVERIFY(s.meldungen.meldungen.isEmpty());
    }

    // An order that could only send nothing is not switched on: the operator learns why,
    // the frame says it, and the device receives nothing.
    void orderThatCannotSendIsRefusedWithItsReason() {
        TStation s;
        // Both the threshold and the setpoint are not numbers, and the refusal names both in one
        // message.
        const QStringList werte{"--speed", "0", "--set", "T_VORLAUF=45"};
        QVERIFY(s.starte(&werte));
        s.form->auftragsBildschirmzeigen();
        s.meldungen.meldungen.clear();
        s.richteEin(0, QStringLiteral(">"), QStringLiteral("zehn"),
                    QStringLiteral("Heizkreis-Sollwert"), QStringLiteral("abc"));
        QTest::mouseClick(s.frame(0)->pnlChBoxAuftrag, Qt::LeftButton);
        QVERIFY(s.meldungen.fragen.isEmpty()); // refused before the question
        QCOMPARE(s.meldungen.meldungen.size(), 1);
        QVERIFY(s.meldungen.meldungen[0].startsWith(
            QStringLiteral("Auftrag Nr. 1 wird nicht aktiviert:")));
        QVERIFY(s.meldungen.meldungen[0].contains(QStringLiteral("„zehn“ ist keine Zahl")));
        QVERIFY(s.meldungen.meldungen[0].contains(QStringLiteral("„abc“ ist keine Zahl")));
        QCOMPARE(s.frame(0)->lblChBoxAuftrag->text(), QString());
        QCOMPARE(s.frame(0)->edtSendeStatusAnzeige->text(), QStringLiteral("nicht aktiviert"));
        QVERIFY(s.frame(0)->lblSendeBericht->toolTip().contains(QStringLiteral("„abc“")));
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge   "));
        // Waits longer than the one-second evaluation tick, so a send, if any, would show up in
        // the log.
        QTest::qWait(1200);
        QCOMPARE(s.schreibAnfragen(QStringLiteral("110")), 0);
    }

    // Quitting while orders run asks first; No keeps the station running.
    void quittingWithActiveOrdersAsks() {
        // With two active orders, No leaves the window visible with both still counted, and Yes
        // closes it.
        TStation s;
        QVERIFY(s.starte());
        s.form->auftragsBildschirmzeigen();
        s.meldungen.meldungen.clear();
        s.liste()->ErzeugeNeuesAuftragsfeld();
        s.aktiviere(0);
        s.aktiviere(1);
        auto* beenden = s.form->findChild<QAction*>(QStringLiteral("Beenden1"));
        QVERIFY(beenden);
        s.meldungen.antworten.enqueue(false);
        beenden->trigger();
        QCOMPARE(s.meldungen.fragen.last(),
                 QStringLiteral("2 Aufträge sind aktiv und werden nach dem Beenden nicht mehr "
                                "ausgeführt. Beenden?"));
        QVERIFY(s.form->isVisible());
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (2)      "));
        s.meldungen.antworten.enqueue(true);
        beenden->trigger();
        QVERIFY(!s.form->isVisible());
    }

    void ordersFireAgainstTheDeviceExactlyWhenTheirConditionHolds() {
        TTestHttpsServer https;
        TStation s;
        // Order 1 ("> 40", sends 23) holds at 45 and fires. Order 2 ("> 50") never holds, so
        // register 120 keeps its start value 48, read as 480 tenths.
        const QStringList werte{"--speed",      "0",     "--set",     "T_VORLAUF=45", "--set",
                                "SOLL_HK=21,5", "--set", "SOLL_WW=48"};
        QVERIFY(s.starte(&werte));
        QVERIFY(s.form->zustand().dreiSchritteErledigt());
        // SMS go to the local HTTPS server, whose CA is trusted; the account fields are stored
        // before the orders run.
        TTwilioSms& sms = s.form->smsVersand()->sms();
        sms.setDienstUrl(https.url());
        sms.setZusatzZertifikate(TTestHttpsServer::ca());
        s.form->smsVersand()->felder() = {"AC42", "tok", "+15017122661", "+491701234567"};
        s.form->smsVersand()->TwilioDatenSpeichern();

        s.form->auftragsBildschirmzeigen();
        s.meldungen.meldungen.clear();
        s.liste()->ErzeugeNeuesAuftragsfeld();
        s.frame(0)->edtAuftragsname->setText(QStringLiteral("Vorlauf hoch"));
        s.richteEin(0, QStringLiteral(">"), QStringLiteral("40"),
                    QStringLiteral("Heizkreis-Sollwert"), QStringLiteral("23"));
        s.frame(0)->chBoxAlarmEmail->setChecked(true); // ticks the alarm too
        s.richteEin(1, QStringLiteral(">"), QStringLiteral("50"),
                    QStringLiteral("Warmwasser-Sollwert"), QStringLiteral("55"));
        s.aktiviere(0);
        s.aktiviere(1);
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (2)      "));

        // The evaluation timers tick once a second.
        QTRY_COMPARE_WITH_TIMEOUT(s.frame(0)->edtSendeStatusAnzeige->text(),
                                  QStringLiteral("gesendet"), 5000);
        // 23 in tenths is 230. Once fired, order 1 counts as done, so the menu count drops to 1.
        QCOMPARE(int(s.holding(110)), 230);
        QCOMPARE(s.frame(0)->lblAuftragNr->text(), QStringLiteral("Auftrag Nr. 1 (ausgeführt)"));
        QCOMPARE(s.frame(0)->lblChBoxAuftrag->text(), QStringLiteral("☑")); // alarm raised
        QCOMPARE(s.frame(1)->edtSendeStatusAnzeige->text(), QStringLiteral("Prüfung"));
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (1)      "));
        // Three more manual ticks for each order must add no write: the fired order does not
        // resend and the other never sends.
        for (int k = 0; k < 3; ++k) {
            s.steuerung()->TimerAuftragTimer(0);
            s.steuerung()->TimerAuftragTimer(1);
        }
        QCOMPARE(s.schreibAnfragen(QStringLiteral("110")), 1);
        QCOMPARE(s.schreibAnfragen(QStringLiteral("120")), 0);
        QCOMPARE(int(s.holding(120)), 480);
        QVERIFY(s.form->timer().TimerPoll->isActive());

        // The alarm: indicator file, blinking panel and the SMS with the exact body.
        QVERIFY(QFile::exists(s.ordner.filePath(QStringLiteral("01-Testpumpe, Alarm-1.ind"))));
        // Calls the seconds tick directly, so the alarm label updates without waiting.
        s.form->alarmAnzeige()->timerSekundenUhrTimer();
        QCOMPARE(s.form->alarmAnzeige()->lblAlarm->text(), QStringLiteral("Alarm (1)"));
        QVERIFY(s.form->timer().timerSekundenUhr->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(https.anfragen.size(), 1, 10000);
        // The SMS names the measured value that raised the alarm and the condition it met.
        QCOMPARE(QUrl::fromPercentEncoding(https.anfragen.first().body.replace('+', ' ')),
                 QStringLiteral("To=+491701234567&From=+15017122661&Body=Alarm-Meldung (Velmor "
                                "Programm):\r\nAuftrag: Vorlauf hoch\r\nVorlauftemperatur = ") +
                     s.frame(0)->lblAktWertA->text() + QStringLiteral(" (Bedingung: > 40)"));
        QVERIFY(s.frame(0)->lblAktWertA->text().startsWith(QStringLiteral("45")));
        QTRY_COMPARE_WITH_TIMEOUT(s.meldungen.meldungen,
                                  QStringList{"SMS gesendet an: +491701234567"}, 5000);

        // The test button sends through the same account.
        QTest::mouseClick(s.form->auftraege()->pnlTestSMSAufträge, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(https.anfragen.size(), 2, 10000);
        // The test SMS is compared raw, with its encoded plus signs.
        QCOMPARE(https.anfragen.last().body,
                 QByteArray("To=%2B491701234567&From=%2B15017122661&Body=Test-SMS"));

        // Switching it off clears its alarm and its file.
        QTest::mouseClick(s.frame(0)->pnlChBoxAuftrag, Qt::LeftButton);
        QVERIFY(!QFile::exists(s.ordner.filePath(QStringLiteral("01-Testpumpe, Alarm-1.ind"))));
        QVERIFY(s.form->alarm()->AlarmNummern().isEmpty());
        QCOMPARE(s.menue(), QStringLiteral("&Aufträge (1)      "));
    }
};

// Needs a full application object, since the tests build and click widgets.
QTEST_MAIN(TestAuftragsBildschirm)
#include "tst_auftragsbildschirm.moc"
