// The device controls of the connection screen in the running window: adding and naming a
// device, the typing rule of the name box, deleting, the device question, and switching to
// another device, which closes the link to the old one first.

#include "app/ui/TForm1.h"
#include "common/TTestMeldungen.h"
#include "common/TTestModbusServer.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "orders/core/TAuftragsSteuerung.h"
#include "orders/ui/TAuftragsListe.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/ui/TEinstellungenAnbindung.h"
#include "settings/ui/TGeraeteVerwaltung.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Clicks a control where it is on the screen: the window finds the widget at that point.
void klicke(QWidget* w) {
    // The click goes through the real window: the centre of the control is mapped into window
    // coordinates, so whatever widget lies on top at that point receives it.
    QWidget* fenster = w->window();
    const QPoint mitte = w->mapTo(fenster, w->rect().center());
    // childAt returns the deepest visible child at the point. For a combo box with a line edit
    // this can be the line edit rather than the combo box itself.
    QWidget* ziel = fenster->childAt(mitte);
    // The target must be the control or one of its children. A widget laid over the control makes
    // the test fail here instead of clicking the wrong thing.
    QVERIFY(ziel == w || w->isAncestorOf(ziel));
    // The position is mapped back into the target's own coordinates, so the click lands on the
    // same screen point an operator would hit.
    QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(fenster, mitte));
}

// A temporary program folder holding a settings file with two devices, Dach and Keller. Both ports
// can be given so each device can point at its own test server.
struct TProgrammOrdner {
    QTemporaryDir ordner;
    // This default initializer runs after the folder member because members are built in
    // declaration order, so filePath already refers to the temporary folder.
    QString einstellungen = ordner.filePath(TEinstellungsDatei::dateiname());

    TProgrammOrdner(const QString& portDach = QStringLiteral("502"),
                    const QString& portKeller = QStringLiteral("502")) {
        // The start lines repeat the values of Ger[0], so Dach is the device selected when a form
        // is built on this folder.
        TEinstellungen e;
        e.excelDateiname = QStringLiteral("dach.csv");
        e.slaveNr = QStringLiteral("1");
        e.GeräteAnfangsItemText = QStringLiteral("Dach");
        e.IP = QStringLiteral("127.0.0.1");
        e.Port = portDach;
        e.geräte.Ger[0] = {QStringLiteral("dach.csv"), "1", QStringLiteral("Dach"), "127.0.0.1",
                           portDach};
        e.geräte.Ger[1] = {QStringLiteral("keller.csv"), "2", QStringLiteral("Keller"), "127.0.0.1",
                           portKeller};
        // Two filled device entries; tests that add a device expect the new one at index 2.
        e.geräte.VorhandeneGeräte = 2;
        // The file is written in the constructor, so every TForm1 built on this folder afterwards
        // finds both devices.
        TEinstellungsDatei::schreiben(einstellungen, e);
    }
};
} // namespace

class TestGeraeteVerwaltung : public QObject {
    Q_OBJECT
private slots:
    // Add, name and save a device in one pass: the new entry is checked on screen, then in the
    // file after a yes answer.
    void addedDeviceIsNamedAndStoredOnYes() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TVerbindungsBildschirm* v = form.verbindung();
        TGeraeteVerwaltung* g = form.geraete();
        // With two devices present, adding appends a third entry, selects it, proposes slave
        // number 3 and leaves the IP empty.
        g->pnlGerätHinzufügenClick();
        QCOMPARE(v->comBoxGeräteName->count(), 3);
        QCOMPARE(v->comBoxGeräteName->currentIndex(), 2);
        QCOMPARE(v->edtSlaveNr->text(), QStringLiteral("3"));
        QCOMPARE(v->edtIP->text(), QString());
        // The changed flag is what later makes the form ask whether to save.
        QVERIFY(form.zustand().GeräteVerändert);

        QTest::keyClicks(v->comBoxGeräteName->lineEdit(), QStringLiteral("Garage"));
        // The exit handler returns true when the typed name is accepted and writes it into the
        // selected item.
        QVERIFY(g->comBoxGeräteNameExit());
        QCOMPARE(v->comBoxGeräteName->itemText(2), QStringLiteral("Garage"));
        v->edtIP->setText(QStringLiteral("10.0.0.3"));
        // The IP is only taken into the settings through its exit handler; setting the text alone
        // would not store it.
        form.einstellungen()->edtIPExit();

        // The answer is queued before the signal, because the question is asked and answered
        // inside the emit.
        meldungen.antworten.enqueue(true);
        emit form.geraeteAenderungenNachfragen();
        QCOMPARE(meldungen.fragen, QStringList{QStringLiteral(
                                       "Sollen die veränderten Geräte-Informationen gespeichert "
                                       "werden?")});
        // A yes answer saves the devices and clears the changed flag. Reading the file back shows
        // the third device stored with its name, slave number and IP.
        QVERIFY(!form.zustand().GeräteVerändert);
        const TEinstellungen gelesen = TEinstellungsDatei::lesen(p.einstellungen);
        QCOMPARE(gelesen.geräte.VorhandeneGeräte, 3);
        QCOMPARE(gelesen.geräte.Ger[2].name, QStringLiteral("Garage"));
        QCOMPARE(gelesen.geräte.Ger[2].slaveNr, QStringLiteral("3"));
        QCOMPARE(gelesen.geräte.Ger[2].IP, QStringLiteral("10.0.0.3"));
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // A new name equal to an existing one is refused: one message, the box is emptied and Ger[2]
    // keeps no name.
    void duplicateNameEmptiesTheBox() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TVerbindungsBildschirm* v = form.verbindung();
        form.geraete()->pnlGerätHinzufügenClick();
        QTest::keyClicks(v->comBoxGeräteName->lineEdit(), QStringLiteral("Dach"));
        QVERIFY(!form.geraete()->comBoxGeräteNameExit());
        QCOMPARE(meldungen.meldungen,
                 QStringList{QStringLiteral("Der Gerätename \"Dach\" ist schon vorhanden.")});
        QCOMPARE(v->comBoxGeräteName->currentText(), QString());
        QCOMPARE(form.einstellungen()->einstellungen().geräte.Ger[2].name, QString());
    }

    // Typing into the name of an existing device is refused key by key. X and Backspace each give
    // the message, hence two messages, and the text stays "Dach".
    void renamingByTypingIsRefused() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        QLineEdit* edit = form.verbindung()->comBoxGeräteName->lineEdit();
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(form.verbindung()->comBoxGeräteName->currentText(), QStringLiteral("Dach"));
        QCOMPARE(meldungen.meldungen.size(), 2);
        QCOMPARE(meldungen.meldungen.first(),
                 QStringLiteral("Eine Änderung des Gerätenamens ist nur über das Löschen des "
                                "Gerätes und die Neu-Eingabe möglich."));
    }

    // Deleting Dach leaves Keller selected with its own file name. Deleting Keller as well leaves
    // one empty entry with slave number 1 that can be named by typing.
    void deletingTheOnlyDeviceLeavesAnEntryToName() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TVerbindungsBildschirm* v = form.verbindung();
        form.geraete()->pnlGerätLöschenClick();
        QCOMPARE(v->comBoxGeräteName->count(), 1);
        QCOMPARE(v->comBoxGeräteName->currentText(), QStringLiteral("Keller"));
        QCOMPARE(v->edtExcelDateiname->text(), QStringLiteral("keller.csv"));
        form.geraete()->pnlGerätLöschenClick();
        QCOMPARE(v->comBoxGeräteName->count(), 1);
        QCOMPARE(v->comBoxGeräteName->currentText(), QString());
        QCOMPARE(v->edtSlaveNr->text(), QStringLiteral("1"));
        // Keys must not be ignored here, or the empty entry could never get a name.
        QVERIFY(!form.geraete()->tastenIgnorieren());
        QTest::keyClicks(v->comBoxGeräteName->lineEdit(), QStringLiteral("Neu"));
        QVERIFY(form.geraete()->comBoxGeräteNameExit());
        QCOMPARE(v->comBoxGeräteName->itemText(0), QStringLiteral("Neu"));
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // "+ Gerät hinzufügen" clicked as the operator does: no question at the click, the new
    // device is named by typing even after another window had the focus for a moment (a message
    // box), and the question comes before the next action that needs it.
    void addedDeviceCanBeNamedAfterTheFocusWasAway() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        // The form is shown and made active because klicke needs real widget geometry and focus.
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TVerbindungsBildschirm* v = form.verbindung();
        klicke(v->pnlGerätHinzufügen);
        QCOMPARE(meldungen.fragen, QStringList());
        QCOMPARE(v->comBoxGeräteName->currentIndex(), 2);
        // After the click the name box holds the focus, so the operator can type at once.
        QVERIFY(v->comBoxGeräteName->hasFocus());

        // A second window takes the activation and gives it back, as a message box would. The
        // short wait lets the pending focus events be handled before typing.
        QWidget anderesFenster;
        anderesFenster.show();
        QApplication::setActiveWindow(&anderesFenster);
        QVERIFY(QTest::qWaitForWindowActive(&anderesFenster));
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::qWait(10);

        QTest::keyClicks(v->comBoxGeräteName->lineEdit(), QStringLiteral("Garage"));
        // Typing the new name must not trigger the refusal that applies to existing devices; the
        // joined messages are shown on failure.
        QVERIFY2(meldungen.meldungen.isEmpty(), qPrintable(meldungen.meldungen.join('|')));
        QCOMPARE(v->comBoxGeräteName->currentText(), QStringLiteral("Garage"));
        // Clicking the IP field moves the focus out of the name box. QTRY_COMPARE polls because
        // the name is only taken into the item once that focus change has been processed.
        klicke(v->edtIP);
        QTRY_COMPARE(v->comBoxGeräteName->itemText(2), QStringLiteral("Garage"));
        // Clicking the delete button, the folder symbol or a step is no click on the free
        // area; only the free area and the listed actions ask.
        QCOMPARE(meldungen.fragen, QStringList());
        // A click 5 pixels from the left and bottom edge of the connection screen hits its free
        // area. That is the first action here that asks the save question.
        QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(5, v->height() - 5));
        QCOMPARE(meldungen.fragen, QStringList{QStringLiteral(
                                       "Sollen die veränderten Geräte-Informationen gespeichert "
                                       "werden?")});
    }

    // A device added but never named must not blank the start lines of the settings file: the
    // next start would find no control file and no address.
    void halfMadeDeviceKeepsTheSettingsFileWhole() {
        // The form lives in its own scope so its destruction, including the final write, happens
        // before the file is read.
        TProgrammOrdner p;
        {
            TTestMeldungen meldungen;
            TForm1 form(p.ordner.path(), &meldungen);
            form.geraete()->pnlGerätHinzufügenClick();
            // The settings are saved while the third device still has no name.
            form.einstellungen()->EinstellungenSpeichern();
        } // "Programm beenden" writes the file once more
        // Both writes kept the start lines of Dach, and the count stays at 2, so the unnamed entry
        // is not counted as a device.
        const TEinstellungen e = TEinstellungsDatei::lesen(p.einstellungen);
        QCOMPARE(e.excelDateiname, QStringLiteral("dach.csv"));
        QCOMPARE(e.slaveNr, QStringLiteral("1"));
        QCOMPARE(e.GeräteAnfangsItemText, QStringLiteral("Dach"));
        QCOMPARE(e.IP, QStringLiteral("127.0.0.1"));
        QCOMPARE(e.Port, QStringLiteral("502"));
        QCOMPARE(e.geräte.VorhandeneGeräte, 2);
    }

    // A slave ID in the file that is no unit number: the operator is told, the device is not
    // connected, and no per-device file name leaves the program folder.
    void badSlaveIdFromTheFileIsNotUsed_data() {
        // Each row puts one slave ID into the file: one shaped like a relative path, one absolute
        // path, and 256, which lies outside 0 to 255.
        QTest::addColumn<QString>("slave");
        QTest::newRow("Pfad") << QStringLiteral("../../x");
        QTest::newRow("absolut") << QStringLiteral("/tmp/velmor-x");
        QTest::newRow("zu groß") << QStringLiteral("256");
    }
    void badSlaveIdFromTheFileIsNotUsed() {
        QFETCH(QString, slave);
        // The test server counts requests, so a connection attempt that reached it would show up.
        TTestModbusServer server;
        // Dach is pointed at the test server, so only the slave ID can stop the connection.
        TProgrammOrdner p(QString::number(server.port()));
        // Both the start line and Ger[0] get the bad value, because the form takes the current
        // device from the start lines.
        TEinstellungen e = TEinstellungsDatei::lesen(p.einstellungen);
        e.slaveNr = slave;
        e.geräte.Ger[0].slaveNr = slave;
        TEinstellungsDatei::schreiben(p.einstellungen, e);
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        // Building the form gives exactly one message, and it names the bad ID.
        QCOMPARE(meldungen.meldungen.size(), 1);
        QVERIFY2(meldungen.meldungen[0].contains(QStringLiteral("Slave-ID \"") + slave),
                 qPrintable(meldungen.meldungen[0]));
        // The prefix must be a bare, non-empty file name: fileName of it equals the whole string,
        // so it carries no directory part.
        QVERIFY(!QFileInfo(form.aktGerätPräfix()).fileName().isEmpty());
        QCOMPARE(QFileInfo(form.aktGerätPräfix()).fileName(), form.aktGerätPräfix());
        // The control file is marked as read so the connect step is not stopped for that reason,
        // only by the slave ID.
        form.zustand().excelGelesen = true;
        form.verbindungsSchritte()->LblVerbindenMitGerätClick();
        QVERIFY(!form.zustand().Verbunden);
        // Zero requests shows the bad ID was refused before any traffic.
        QCOMPARE(server.anfragen(), 0);
        QVERIFY2(meldungen.meldungen.last().startsWith(
                     QStringLiteral("Verbindungsfehler: Die Slave-ID \"") + slave),
                 qPrintable(meldungen.meldungen.last()));
    }

    void newSlaveIdOffersToDeleteTheOldFiles() {
        TProgrammOrdner p;
        // A helper file named with Keller's old slave number 2; the scope closes it, leaving an
        // empty file on disk.
        const QString alt = p.ordner.filePath(QStringLiteral("02-Keller, Buttons.csv"));
        {
            QFile f(alt);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TVerbindungsBildschirm* v = form.verbindung();
        TEinstellungenAnbindung* e = form.einstellungen();
        // setCurrentIndex alone does not run the selection handler, so the handler is called as
        // well to load Keller's fields.
        v->comBoxGeräteName->setCurrentIndex(1);
        form.geraete()->comBoxGeräteNameSelect(1);
        // Entering the field records the current slave number, against which the new one is
        // compared on exit.
        e->edtSlaveNrEnter();
        v->edtSlaveNr->setText(QStringLiteral("300"));
        // 300 is refused with the range message and nothing is asked.
        QVERIFY(!e->edtSlaveNrExit());
        QCOMPARE(
            meldungen.meldungen,
            QStringList{QStringLiteral("Die Slave-ID muss eine ganze Zahl von 0 bis 255 sein.")});

        // Yes is queued for the question about the old helper files.
        meldungen.antworten.enqueue(true);
        v->edtSlaveNr->setText(QStringLiteral("5"));
        // With 5 accepted, the question lists the file and the yes answer deletes it. The new
        // number is stored in Ger[1].
        QVERIFY(e->edtSlaveNrExit());
        QCOMPARE(meldungen.fragen.value(0),
                 QStringLiteral("Zu dem Gerät existieren Hilfsdateien mit der alten Slave-Nr.\r\n"
                                "- 02-Keller, Buttons.csv\r\nSollen diese gelöscht werden?"));
        QVERIFY(!QFile::exists(alt));
        QCOMPARE(e->einstellungen().geräte.Ger[1].slaveNr, QStringLiteral("5"));
    }

    // Two devices on two servers: choosing the second closes the link to the first and the
    // control file must be loaded again, so nothing of the first is polled under the second.
    void switchingDevicesClosesTheOldLink() {
        // Each device has its own server, so a link left open to the first would stay apart from
        // the second.
        TTestModbusServer dach;
        TTestModbusServer keller;
        TProgrammOrdner p(QString::number(dach.port()), QString::number(keller.port()));
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TVerbindungsBildschirm* v = form.verbindung();
        // The control file is marked as read so the connect step goes through; the test then needs
        // a real link to Dach.
        form.zustand().excelGelesen = true;
        form.verbindungsSchritte()->LblVerbindenMitGerätClick();
        QVERIFY(form.zustand().Verbunden);

        v->comBoxGeräteName->setCurrentIndex(1);
        // QComboBox emits activated only for user choices, not for setCurrentIndex, so the signal
        // is emitted here to act like the operator.
        emit v->comBoxGeräteName->activated(1);
        QVERIFY(!form.zustand().Verbunden);
        // The control-file mark is reset, so Dach's control file is not used for Keller.
        QVERIFY(!form.zustand().excelGelesen);
        QCOMPARE(v->edtPort->text(), QString::number(keller.port()));
        QCOMPARE(v->edtSlaveNr->text(), QStringLiteral("2"));
        QCOMPARE(v->edtExcelDateiname->text(), QStringLiteral("keller.csv"));
        // The switch is written to the file at once: the start lines now name Keller and its port.
        const TEinstellungen gelesen = TEinstellungsDatei::lesen(p.einstellungen);
        QCOMPARE(gelesen.GeräteAnfangsItemText, QStringLiteral("Keller"));
        QCOMPARE(gelesen.Port, QString::number(keller.port()));
        QVERIFY2(meldungen.meldungen.isEmpty(), qPrintable(meldungen.meldungen.join('|')));
    }
    // An order of the old device never acts for the new one, and the new device's orders,
    // buttons and selection are loaded from its own files when their screens are shown.
    void switchingDevicesSwitchesOrdersOffAndRearmsTheLoads() {
        TProgrammOrdner p;
        TTestMeldungen meldungen;
        TForm1 form(p.ordner.path(), &meldungen);
        TAuftragsSteuerung* auftraege = form.auftragsSteuerung();
        // An order whose date condition is tomorrow can be activated without firing during the
        // test.
        TAuftragData d;
        d.BedingungDatum = true;
        d.Datum = QDate::currentDate().addDays(1);
        const int i = auftraege->anfuegen(d);
        auftraege->aktivieren(i);
        QCOMPARE(auftraege->AnzAktiveAufträge(), 1);
        // The three auto-load flags are cleared first, so the check after the switch shows the
        // switch set them again.
        form.auftragsListe()->AufträgeAutomatischLaden = false;
        form.direktsteuerung()->DirButtonsAutomatischLaden = false;
        form.aufzeichnungsAuswahl()->CheckBoxAuswahlAutomatischLaden = false;

        TVerbindungsBildschirm* v = form.verbindung();
        v->comBoxGeräteName->setCurrentIndex(1);
        emit v->comBoxGeräteName->activated(1);
        // No order stays active after the switch, and all three screens will load the new device's
        // files when shown.
        QCOMPARE(auftraege->AnzAktiveAufträge(), 0);
        QVERIFY(form.auftragsListe()->AufträgeAutomatischLaden);
        QVERIFY(form.direktsteuerung()->DirButtonsAutomatischLaden);
        QVERIFY(form.aufzeichnungsAuswahl()->CheckBoxAuswahlAutomatischLaden);
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets and window activation above need.
QTEST_MAIN(TestGeraeteVerwaltung)
#include "tst_geraeteverwaltung.moc"
