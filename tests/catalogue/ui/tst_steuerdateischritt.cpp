// Step 1 of the connection screen in the running window: loading control files, refusing
// broken ones without changing anything, and the file field's extension check.

#include "app/ui/TForm1.h"
#include "catalogue/ui/TSteuerdateiSchritt.h"
#include "common/TTestMeldungen.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "measure/ui/TMesszeilen.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The examples folder holds control files that load; the fixtures folder holds the broken ones.
const QString kBeispiele = QStringLiteral(VELMOR_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/");

// Members are constructed in declaration order, so the empty folder and the message sink exist
// before the form that is given both.
struct TFenster {
    QTemporaryDir ordner; // no settings file: the connection screen comes up
    TTestMeldungen meldungen;
    TForm1 form{ordner.path(), &meldungen};
    // Only the file field carries the path: it is set, then the load button's handler runs and its
    // result is returned.
    bool lade(const QString& pfad) {
        form.verbindung()->edtExcelDateiname->setText(pfad);
        return form.steuerdatei()->ExcelDateiEinlesenClick();
    }
};
} // namespace

class TestSteuerdateiSchritt : public QObject {
    Q_OBJECT
private slots:
    // The csv example yields the same 36 read rows but no read-write rows.
    void examplesLoad_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("leseZeilen");
        QTest::addColumn<int>("schreibZeilen");
        QTest::newRow("xlsx") << "waermepumpe.xlsx" << 36 << 12;
        QTest::newRow("xls") << "waermepumpe.xls" << 36 << 12;
        QTest::newRow("csv has no read-write rows") << "waermepumpe.csv" << 36 << 0;
    }
    void examplesLoad() {
        QFETCH(QString, datei);
        QFETCH(int, leseZeilen);
        QFETCH(int, schreibZeilen);
        TFenster f;
        QVERIFY(f.lade(kBeispiele + datei));
        QVERIFY2(f.meldungen.meldungen.isEmpty(), qPrintable(f.meldungen.meldungen.join('|')));
        QVERIFY(f.form.zustand().excelGelesen);
        // The lists are compared at one less than their size, so each holds one entry beyond the
        // counted rows; dz[1] is the first row used elsewhere.
        QCOMPARE(f.form.messzeilen()->dz.size() - 1, leseZeilen);
        QCOMPARE(f.form.messzeilen()->dzS.size() - 1, schreibZeilen);
        QCOMPARE(f.form.verbindung()->lblExcelEinlesen->text(),
                 QStringLiteral("Steuerdatei eingelesen"));
    }

    void refusedFileChangesNothing_data() {
        QTest::addColumn<QString>("datei");
        QTest::newRow("missing file") << "gibt_es_nicht.xlsx";
        QTest::newRow("not a workbook") << "keine_mappe.xlsx";
        QTest::newRow("truncated zip") << "abgeschnitten.xlsx";
        QTest::newRow("wrong extension") << "Register.txt";
    }
    // A good file is loaded first. After the refused one, the flag, the row count of 36 and the
    // very same QLineEdit pointer of row 1 show that nothing was torn down or rebuilt.
    void refusedFileChangesNothing() {
        QFETCH(QString, datei);
        TFenster f;
        QVERIFY(f.lade(kBeispiele + "waermepumpe.xlsx"));
        QLineEdit* vorher = f.form.messzeilen()->dz[1].Wert;
        QVERIFY(!f.lade(kFixtures + datei));
        QCOMPARE(f.meldungen.meldungen.size(), 1);
        QVERIFY(!f.meldungen.meldungen.first().isEmpty());
        QVERIFY(f.form.zustand().excelGelesen);
        QCOMPARE(f.form.messzeilen()->dz[1].Wert, vorher); // the rows were not rebuilt
        QCOMPARE(f.form.katalog().AnzahlExcelZeilenRead, 36);
    }

    // Here the window is shown and the poll timer runs, so the refusal must also leave polling and
    // the window alive.
    void duplicateIdentifierIsRefusedAndPollingGoesOn() {
        TFenster f;
        f.form.show();
        QVERIFY(f.lade(kBeispiele + "waermepumpe.xlsx"));
        QLineEdit* vorher = f.form.messzeilen()->dz[1].Wert;
        f.form.timer().TimerPoll->start();
        QVERIFY(!f.lade(kFixtures + "doppelt_t1.xlsx"));
        QCOMPARE(f.meldungen.meldungen.size(), 1);
        // Only the start and end of the message are fixed; the duplicated content between them is
        // not checked.
        QVERIFY(f.meldungen.meldungen.first().startsWith(
            QStringLiteral("Doppelten Inhalt auf dem Tabellenblatt LeseRegister in der Spalte "
                           "Kennung, Zeile 2 gefunden: ")));
        QVERIFY(f.meldungen.meldungen.first().endsWith(
            QStringLiteral(".\r\n\r\nBitte Excel-Datei überprüfen, korrigieren und neu starten.")));
        // Queued events get time to run, so a close posted through the event loop would have
        // hidden the window before the checks.
        QTest::qWait(20); // a queued close would have run by now
        QVERIFY(f.form.isVisible());
        QVERIFY(f.form.timer().TimerPoll->isActive());
        QVERIFY(f.form.zustand().excelGelesen);
        QCOMPARE(f.form.messzeilen()->dz[1].Wert, vorher);
        QCOMPARE(f.form.katalog().AnzahlExcelZeilenRead, 36);
    }

    // Leaving the file field checks it only when the focus goes to another control of the
    // window: not when a file dialog or another program takes the focus.
    void fileFieldCheckedOnlyWhenFocusMovesInTheWindow_data() {
        QTest::addColumn<int>("grund");
        QTest::addColumn<bool>("geprueft");
        QTest::newRow("window deactivated") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("pop-up opens") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason) << false;
        QTest::newRow("tab to the next field") << int(Qt::TabFocusReason) << true;
        QTest::newRow("click into another field") << int(Qt::MouseFocusReason) << true;
    }
    // The field holds a .txt name, so any check yields exactly one message. A synthetic FocusOut
    // carries the chosen reason, and processEvents lets anything the handler queued run before
    // counting.
    void fileFieldCheckedOnlyWhenFocusMovesInTheWindow() {
        QFETCH(int, grund);
        QFETCH(bool, geprueft);
        TFenster f;
        QLineEdit* feld = f.form.verbindung()->edtExcelDateiname;
        feld->setText(QStringLiteral("/tmp/steuerung.txt"));
        QFocusEvent weg(QEvent::FocusOut, Qt::FocusReason(grund));
        QApplication::sendEvent(feld, &weg);
        QCoreApplication::processEvents();
        QCOMPARE(f.meldungen.meldungen.size(), geprueft ? 1 : 0);
    }

    // The check is case-sensitive, so ".XLS" is refused. It also refuses ".csv", although the load
    // button in examplesLoad accepts the csv example.
    void fileFieldExtensionCheck_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("xlsx") << "/tmp/a.xlsx" << true;
        QTest::newRow("xls") << "/tmp/a.xls" << true;
        QTest::newRow("upper-case XLS") << "/tmp/a.XLS" << false;
        QTest::newRow("csv") << "/tmp/a.csv" << false;
    }
    void fileFieldExtensionCheck() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        TFenster f;
        f.form.verbindung()->edtExcelDateiname->setText(name);
        // The exit handler returns whether the name passed. Passing leaves no message; failing
        // leaves the fixed extension message first.
        QCOMPARE(f.form.steuerdatei()->edtExcelDateinameExit(), ok);
        QCOMPARE(f.meldungen.meldungen.isEmpty(), ok);
        if (!ok)
            QCOMPARE(f.meldungen.meldungen.first(),
                     QStringLiteral(
                         "Der Dateiname muss mit der Typ-Bezeichnung .xls oder .xlsx enden."));
    }
};

QTEST_MAIN(TestSteuerdateiSchritt)
#include "tst_steuerdateischritt.moc"
