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
const QString kBeispiele = QStringLiteral(VELMOR_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/");

struct TFenster {
    QTemporaryDir ordner; // no settings file: the connection screen comes up
    TTestMeldungen meldungen;
    TForm1 form{ordner.path(), &meldungen};
    bool lade(const QString& pfad) {
        form.verbindung()->edtExcelDateiname->setText(pfad);
        return form.steuerdatei()->ExcelDateiEinlesenClick();
    }
};
} // namespace

class TestSteuerdateiSchritt : public QObject {
    Q_OBJECT
private slots:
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

    void duplicateIdentifierEndsTheProgram() {
        TFenster f;
        QSignalSpy beenden(f.form.steuerdatei(), &TSteuerdateiSchritt::beendenAngefordert);
        QVERIFY(!f.lade(kFixtures + "doppelt_t1.xlsx"));
        QCOMPARE(beenden.count(), 1);
        QVERIFY(f.meldungen.meldungen.first().startsWith(
            QStringLiteral("Doppelten Inhalt auf dem Tabellenblatt LeseRegister in der Spalte "
                           "Kennung, Zeile 2 gefunden: ")));
    }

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
