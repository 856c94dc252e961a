// File dialog filters for one device's files: the program's own dialog lists that device's
// orders and button files and no other device's, whatever blanks, commas, umlauts or
// brackets the device names carry.

#include "common/TDateiDialogListe.h"
#include "common/ui/Dateiwahl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each row gives a device prefix and a file pattern, and lists which files of the shared set
// belong to that device. The test then checks that the program's own dialog lists exactly those
// files.
class TestDateiFilter : public QObject {
    Q_OBJECT
private slots:
    void listsOnlyTheDevicesFiles_data() {
        QTest::addColumn<QString>("praefix");
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QStringList>("eigene");
        // The five names mix two devices, two kinds of file and a second orders file. A filter
        // that lost the prefix, or read the brackets as a glob character set, would list too many
        // files or none.
        const QStringList dateien = {
            QStringLiteral("01-Wärmepumpe, Aufträge.dat"),
            QStringLiteral("01-Wärmepumpe, Aufträge alt.dat"),
            QStringLiteral("02-Lüftung [Keller], Aufträge.dat"),
            QStringLiteral("01-Wärmepumpe, Buttons.csv"),
            QStringLiteral("02-Lüftung [Keller], Buttons.csv"),
        };
        // "Aufträge alt.dat" also fits the trailing "*", so this row expects both of the first
        // device's orders files.
        QTest::newRow("orders, blank and comma")
            << "01-Wärmepumpe, "
            << "Aufträge*.dat" << QStringList{dateien[1], dateien[0]};
        QTest::newRow("orders, brackets") << "02-Lüftung [Keller], "
                                          << "Aufträge*.dat" << QStringList{dateien[2]};
        QTest::newRow("buttons") << "01-Wärmepumpe, "
                                 << "Buttons*.csv" << QStringList{dateien[3]};
        QTest::newRow("buttons, brackets") << "02-Lüftung [Keller], "
                                           << "Buttons*.csv" << QStringList{dateien[4]};
    }
    void listsOnlyTheDevicesFiles() {
        QFETCH(QString, praefix);
        QFETCH(QString, muster);
        QFETCH(QStringList, eigene);
        QTemporaryDir ordner;
        // These names must match the dateien list above. The files are created empty, because only
        // their names matter.
        for (const char* n : {"01-Wärmepumpe, Aufträge.dat", "01-Wärmepumpe, Aufträge alt.dat",
                              "02-Lüftung [Keller], Aufträge.dat", "01-Wärmepumpe, Buttons.csv",
                              "02-Lüftung [Keller], Buttons.csv"}) {
            QFile f(ordner.filePath(QString::fromUtf8(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // eigene is sorted before the comparison, so dialogListe's result must come back in sorted
        // order. Its size goes in as the third argument.
        eigene.sort();
        QCOMPARE(dialogListe(ordner.path(),
                             Velmor::dateiFilter(QStringLiteral("Dateien"), praefix, {muster}),
                             int(eigene.size())),
                 eigene);
    }
};

QTEST_MAIN(TestDateiFilter)
#include "tst_dateifilter.moc"
