// A damaged control file set for automatic loading: a message at start, a working window on
// the connection screen, nothing loaded.

#include "app/ui/TForm1.h"
#include "catalogue/XlsxTestDatei.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TTestMeldungen.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QTemporaryDir>
#include <QtTest>

// Starting the window with a damaged control file set for automatic loading leaves one message,
// the connection screen, no catalogue and a visible window.
class TestKaputteSteuerdatei : public QObject {
    Q_OBJECT
private slots:
    // The fixture path contains a '/' and is used as it stands; the bare name "dtd.xlsx" is built
    // by the test in its temporary folder.
    void automatischerStart_data() {
        QTest::addColumn<QString>("datei");
        QTest::newRow(".xls that crashes the library")
            << QStringLiteral(VELMOR_FIXTURES_DIR "/catalogue/absturz_freexl_1.xls");
        QTest::newRow(".xlsx with a DTD") << QStringLiteral("dtd.xlsx");
    }
    void automatischerStart() {
        QFETCH(QString, datei);
        QTemporaryDir ordner;
        // The built file has a LeseRegister sheet whose workbook.xml declares an internal entity
        // of 4000 'x' and references it twice.
        if (!datei.contains(QLatin1Char('/'))) {
            XlsxTest::Eintraege e = XlsxTest::mappenEintraege({{"LeseRegister", {}}});
            XlsxTest::setze(e, "xl/workbook.xml",
                            "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e \"" +
                                QByteArray(4000, 'x') + "\">]><workbook>&e;&e;</workbook>");
            // The settings must point at the file just written, so the bare name becomes a path
            // inside the temporary folder.
            datei = ordner.filePath(datei);
            QVERIFY(XlsxTest::schreibeZip(datei, e));
        }
        // Nothing listens on port 1: the file must fail before any connecting matters.
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(datei, 1));

        TTestMeldungen meldungen;
        TForm1 form(ordner.path(), &meldungen);
        form.show();
        // Exactly one message is expected: the refused file, and nothing about connecting.
        QCOMPARE(meldungen.meldungen.size(), 1);
        QVERIFY2(meldungen.meldungen.first().contains("ist keine lesbare Excel-Arbeitsmappe"),
                 qPrintable(meldungen.meldungen.first()));
        // The window stays on the connection screen with no catalogue read and is not closed.
        QCOMPARE(form.aktuellerBildschirm(), TForm1::TBildschirmArt::Verbindung);
        QVERIFY(!form.zustand().excelGelesen);
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(TestKaputteSteuerdatei)
#include "tst_kaputtesteuerdatei.moc"
