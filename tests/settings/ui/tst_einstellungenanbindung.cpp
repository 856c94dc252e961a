// The settings file in the running window: read into the connection fields at start,
// written back unchanged at the end, and written on the changes it records.

#include "app/ui/TForm1.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "modbus/core/TPollSteuerung.h"
#include "settings/core/TEinstellungsDatei.h"
#include "settings/ui/TEinstellungenAnbindung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Tests of the settings link in a running main window: each test writes a settings file into a
// temporary folder, builds a TForm1 on that folder with a message sink that records instead of
// showing, and checks the connection and diagram screens, the poll control and the file. The form
// reads the file when it is built and writes it when destroyed, which is why some tests create the
// form in an inner block and inspect the file after it. Typed slave IDs go through
// TEinstellungenAnbindung, whose edtSlaveNrExit decides whether one is taken over. The helper
// returns a file's whole content, or an empty array if it cannot be opened.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two devices with Keller selected; the top-level connection fields repeat Keller's entry, and
// automatic saving is on at hour 07 with interval 12, so the start arms the saving timer.
TEinstellungen zweiGeräte() {
    TEinstellungen e;
    e.excelDateiname = QStringLiteral("C:/Anlagen/Wärmepumpe.xlsx");
    e.slaveNr = QStringLiteral("2");
    e.GeräteAnfangsItemText = QStringLiteral("Keller");
    e.IP = QStringLiteral("10.0.0.7");
    e.Port = QStringLiteral("502");
    e.linienNormal = QStringLiteral("2");
    e.linienFett = QStringLiteral("5");
    e.automDatenSpeicherUhrzeit = QStringLiteral("07");
    e.automDatenSpeicherung = true;
    e.automDatenSpeicherInterval = QStringLiteral("12");
    e.geräte.Ger[0] = {QStringLiteral("a.xlsx"), "1", QStringLiteral("Dach"), "10.0.0.6", "502"};
    e.geräte.Ger[1] = {e.excelDateiname, "2", QStringLiteral("Keller"), e.IP, e.Port};
    e.geräte.VorhandeneGeräte = 2;
    return e;
}
} // namespace

class TestEinstellungenAnbindung : public QObject {
    Q_OBJECT
private slots:
    // The form lives in its own block so that its shutdown write has happened before the file is
    // compared with the bytes schreiben produced.
    void readAtStartAndWrittenBackByteForByte() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TEinstellungsDatei::dateiname());
        TEinstellungsDatei::schreiben(pfad, zweiGeräte());
        const QByteArray vorher = lies(pfad);
        TTestMeldungen meldungen;
        {
            TForm1 form(ordner.path(), &meldungen);
            TVerbindungsBildschirm* v = form.verbindung();
            QCOMPARE(v->edtExcelDateiname->text(), QStringLiteral("C:/Anlagen/Wärmepumpe.xlsx"));
            QCOMPARE(v->edtSlaveNr->text(), QStringLiteral("2"));
            QCOMPARE(v->edtIP->text(), QStringLiteral("10.0.0.7"));
            // Both devices are offered and the one named in the file is selected.
            QCOMPARE(v->comBoxGeräteName->count(), 2);
            QCOMPARE(v->comBoxGeräteName->currentText(), QStringLiteral("Keller"));
            // The automatic start is not set in zweiGeräte, so its box stays unchecked.
            QVERIFY(!v->ChBoxAutomatischLaden->isChecked());
            QVERIFY(form.timer().TimerAutomDatenSpeicherung->isActive());
        }
        QVERIFY(meldungen.meldungen.isEmpty());
        QCOMPARE(lies(pfad), vorher); // shutdown writes what it read
    }

    // The file is checked while the form still exists, so the line must come from the click
    // itself, not from the shutdown write; the CRLF on both sides makes it match a whole line.
    void automaticStartBoxWritesTheFile() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TEinstellungsDatei::dateiname());
        TEinstellungsDatei::schreiben(pfad, zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        form.verbindung()->ChBoxAutomatischLaden->click();
        QVERIFY(form.zustand().AutomatischLadenUndVerbinden);
        QVERIFY(lies(pfad).contains("\r\nAutomatisch laden und verbinden\r\n"));
    }

    // A line width chosen on the diagram screen is in the file at once, not only at the end.
    void lineWidthIsWrittenAtOnce() {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TEinstellungsDatei::dateiname());
        TEinstellungsDatei::schreiben(pfad, zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        QComboBox* normal = form.diagramme()->comBoxLinienNormal;
        QComboBox* fett = form.diagramme()->comBoxLinienFett;
        // The combo box starts at 2; the key press moves to the next entry as a user would, and
        // the file read right after already has the new width.
        normal->setCurrentText(QStringLiteral("2"));
        QTest::keyClick(normal, Qt::Key_Down);
        QCOMPARE(normal->currentText(), QStringLiteral("3"));
        QCOMPARE(TEinstellungsDatei::lesen(pfad).linienNormal, QStringLiteral("3"));
        fett->setCurrentText(QStringLiteral("5"));
        // Key Up moves the bold width from 5 to the entry before it, 4.
        QTest::keyClick(fett, Qt::Key_Up);
        QCOMPARE(TEinstellungsDatei::lesen(pfad).linienFett, QStringLiteral("4"));
    }

    // Keller, index 1, is selected, so 1 belongs to Dach: the exit is refused with a message. 3 is
    // free and is stored into Keller's table entry.
    void slaveIdOfAnotherDeviceIsRefused() {
        QTemporaryDir ordner;
        TEinstellungsDatei::schreiben(ordner.filePath(TEinstellungsDatei::dateiname()),
                                      zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        TEinstellungenAnbindung* e = form.einstellungen();
        form.verbindung()->edtSlaveNr->setText(QStringLiteral("1"));
        QVERIFY(!e->edtSlaveNrExit());
        QCOMPARE(meldungen.meldungen.value(0),
                 QStringLiteral("Die Slave-ID  \"1\"  ist schon dem Gerät  \"Dach\"  zugewiesen."));
        form.verbindung()->edtSlaveNr->setText(QStringLiteral("3"));
        QVERIFY(e->edtSlaveNrExit());
        QCOMPARE(e->einstellungen().geräte.Ger[1].slaveNr, QStringLiteral("3"));
    }

    // A first start without a settings file: the line widths keep their first entries and
    // the preset device is the selected one, so the next start finds its own slave ID.
    void firstStartWithoutFileSavesAUsableFile() {
        // The form is destroyed at the end of the block, which writes the file the checks below
        // read.
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TEinstellungsDatei::dateiname());
        TTestMeldungen meldungen;
        {
            TForm1 form(ordner.path(), &meldungen);
            QCOMPARE(form.verbindung()->comBoxGeräteName->currentText(),
                     QStringLiteral("Wärmepumpe"));
        }
        // The written file has non-empty line widths, the preset device as the selected name and
        // one device.
        const TEinstellungen e = TEinstellungsDatei::lesen(pfad);
        QVERIFY(!e.linienNormal.isEmpty());
        QVERIFY(!e.linienFett.isEmpty());
        QCOMPARE(e.GeräteAnfangsItemText, QStringLiteral("Wärmepumpe"));
        QCOMPARE(e.geräte.VorhandeneGeräte, 1);

        // The second start: leaving the slave field with "1" is no conflict.
        TForm1 form(ordner.path(), &meldungen);
        // The second start reads that file; the slave field keeps what was loaded, and accepting
        // it shows the preset device does not clash with its own ID.
        QCOMPARE(form.verbindung()->comBoxGeräteName->currentText(), QStringLiteral("Wärmepumpe"));
        QVERIFY(form.einstellungen()->edtSlaveNrExit());
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // The unit id follows the slave field only when the field is left and the id accepted.
    void slaveIdTakesEffectWhenTheFieldIsLeftAndAccepted() {
        QTemporaryDir ordner;
        TEinstellungsDatei::schreiben(ordner.filePath(TEinstellungsDatei::dateiname()),
                                      zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        // A reference to the poll control's unit id, so each load shows its current value; typing
        // alone changes nothing, only an accepted exit carries the new ID over.
        std::atomic<int>& unit = form.pollSteuerung()->unitId();
        QCOMPARE(unit.load(), 2);
        QLineEdit* feld = form.verbindung()->edtSlaveNr;
        feld->setText(QStringLiteral("1")); // typed: belongs to "Dach"
        QCOMPARE(unit.load(), 2);
        QVERIFY(!form.einstellungen()->edtSlaveNrExit());
        QCOMPARE(unit.load(), 2); // refused: never used
        feld->setText(QStringLiteral("7"));
        QCOMPARE(unit.load(), 2);
        QVERIFY(form.einstellungen()->edtSlaveNrExit());
        QCOMPARE(unit.load(), 7);
        QCOMPARE(form.einstellungen()->verbindungsDaten().slaveNr, QStringLiteral("7"));
    }

    // The connect step reads the connection data, which follow the fields.
    void connectionDataFollowTheFields() {
        // d below is a reference to the link's own connection data, so the later comparisons see
        // changes made by setText alone, with no field exit in between.
        QTemporaryDir ordner;
        TEinstellungsDatei::schreiben(ordner.filePath(TEinstellungsDatei::dateiname()),
                                      zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        const TVerbindungsDaten& d = form.einstellungen()->verbindungsDaten();
        // Field order is IP, port, slave ID and device name.
        QCOMPARE(d, (TVerbindungsDaten{QStringLiteral("10.0.0.7"), QStringLiteral("502"),
                                       QStringLiteral("2"),
                                       form.verbindung()->comBoxGeräteName->currentText()}));
        QVERIFY(!d.name.isEmpty());
        form.verbindung()->edtIP->setText(QStringLiteral("127.0.0.1"));
        form.verbindung()->edtPort->setText(QStringLiteral("1502"));
        QCOMPARE(d.IP, QStringLiteral("127.0.0.1"));
        QCOMPARE(d.Port, QStringLiteral("1502"));
    }

    // "Register gebündelt lesen" belongs to the chosen device: a click switches it on for
    // that device and the poll pass, the file keeps it, choosing another device shows that
    // device's own setting.
    void groupedReadingBoxBelongsToTheDevice() {
        // The window is shown and exposed so that the mouse click goes through the real widget
        // under the point.
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(TEinstellungsDatei::dateiname());
        TEinstellungsDatei::schreiben(pfad, zweiGeräte());
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TVerbindungsBildschirm* v = form.verbindung();
        form.zeigeVerbindungsBildschirm();
        QCheckBox* box = v->ChBoxGebündelt;
        QVERIFY(box->isVisible());
        QVERIFY(!box->isChecked());
        QVERIFY(!form.pollSteuerung()->bündelung().an);

        // The click point is the box centre in form coordinates; childAt confirms no other widget
        // covers it before the click is sent in the box's own coordinates.
        const QPoint mitte = box->mapTo(&form, box->rect().center());
        QWidget* ziel = form.childAt(mitte);
        QVERIFY(ziel == box);
        QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(&form, mitte));
        QVERIFY(box->isChecked());
        QVERIFY(form.pollSteuerung()->bündelung().an);
        // The line is compared as raw bytes; QVERIFY2 prints the whole file when it is missing.
        QVERIFY2(lies(pfad).contains("\r\nRegister geb\xFCndelt lesen (L\xFC"
                                     "cke in Registern): an 4; aus 4; an 4\r\n"),
                 lies(pfad).constData());

        v->comBoxGeräteName->setFocus();
        // Key Up selects the entry before Keller, Dach, which has no grouped reading, so box and
        // poll control switch off; Key Down brings back Keller's own setting.
        QTest::keyClick(v->comBoxGeräteName, Qt::Key_Up); // "Dach"
        QCOMPARE(v->comBoxGeräteName->currentText(), QStringLiteral("Dach"));
        QVERIFY(!box->isChecked());
        QVERIFY(!form.pollSteuerung()->bündelung().an);
        QTest::keyClick(v->comBoxGeräteName, Qt::Key_Down); // "Keller" again
        QVERIFY(box->isChecked());
        QVERIFY(form.pollSteuerung()->bündelung().an);
        QVERIFY(meldungen.meldungen.isEmpty());
    }

    // Three damaged files: an empty one, one cut after its third line, and one that stops in the
    // middle of a device record.
    void damagedFilesStartAWorkingWindow_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("Velmor,  Einstellungen\r\n===\r\nx.xlsx\r\n");
        QTest::newRow("utf-8 with half a device") << QByteArray(
            "Velmor,  Einstellungen\r\n=\r\nW\xc3\xa4rme.xlsx\r\n1\r\nA\r\n1.2.3.4\r\n"
            "502\r\nNicht automatisch laden und verbinden\r\n1 (x)\r\n3 (x)\r\n"
            "ni:00 x\r\n-- x\r\n(reserviert)\r\n\r\nAlle\r\nx.xlsx\r\n1\r\n");
    }
    // The bytes are written raw with QFile rather than schreiben so the damage stays. Whatever
    // could be read, the form must come up on the connection screen with the automatic start off.
    void damagedFilesStartAWorkingWindow() {
        QFETCH(QByteArray, inhalt);
        QTemporaryDir ordner;
        QFile f(ordner.filePath(TEinstellungsDatei::dateiname()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        QCOMPARE(form.aktuellerBildschirm(), TForm1::TBildschirmArt::Verbindung);
        QVERIFY(!form.zustand().AutomatischLadenUndVerbinden);
    }
};

// QTEST_MAIN creates a full application, needed for the widgets of TForm1.
QTEST_MAIN(TestEinstellungenAnbindung)
#include "tst_einstellungenanbindung.moc"
