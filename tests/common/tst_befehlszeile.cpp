/*
 * Table-driven tests of the command-line evaluation and of the check for options meant for the GUI
 * toolkit. Each row of auswerten gives the arguments, the expected action, the exit code and the
 * expected start of the text. The commit id handed in as "0123456789ab" must reappear in the
 * version line. Any result other than Starten must end its text in a newline.
 */
#include "common/core/TBefehlszeile.h"

#include <QtTest>

using TAktion = Velmor::TBefehlszeile::TAktion;
// Registering the enum lets it serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(TAktion)

class TestBefehlszeile : public QObject {
    Q_OBJECT
private slots:
    void auswerten_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<TAktion>("aktion");
        QTest::addColumn<int>("rueckgabe");
        QTest::addColumn<QString>("textBeginn");
        QTest::newRow("no argument starts the program")
            << QStringList{} << TAktion::Starten << 0 << QString();
        QTest::newRow("--version") << QStringList{"--version"} << TAktion::VersionZeigen << 0
                                   << "Velmor 2.1 (Commit 0123456789ab)\n";
        QTest::newRow("-v") << QStringList{"-v"} << TAktion::VersionZeigen << 0
                            << "Velmor 2.1 (Commit 0123456789ab)\n";
        QTest::newRow("--help") << QStringList{"--help"} << TAktion::HilfeZeigen << 0
                                << "Aufruf: velmor [Option]\n";
        QTest::newRow("-h") << QStringList{"-h"} << TAktion::HilfeZeigen << 0
                            << "Aufruf: velmor [Option]\n";
        // An unknown option gets exit code 2 and a pointer to --help, rather than being dropped
        // silently.
        QTest::newRow("unknown option is refused, not ignored")
            << QStringList{"--verbose"} << TAktion::Fehler << 2
            << "Unbekannte Option: --verbose\nMehr mit: velmor --help\n";
        // A known option followed by an unknown argument is still an error, and the message names
        // the unknown argument, not the known one.
        QTest::newRow("a file name is no option either")
            << QStringList{"--help", "Register.xlsx"} << TAktion::Fehler << 2
            << "Unbekannte Option: Register.xlsx\n";
        // Two options that are each valid give their own message about the count, with the same
        // exit code 2.
        QTest::newRow("two known options") << QStringList{"--version", "--help"} << TAktion::Fehler
                                           << 2 << "Velmor erwartet höchstens eine Option.\n";
    }
    void auswerten() {
        QFETCH(QStringList, argumente);
        QFETCH(TAktion, aktion);
        QFETCH(int, rueckgabe);
        QFETCH(QString, textBeginn);
        const auto befehl = Velmor::werteBefehlszeileAus(argumente, QStringLiteral("0123456789ab"));
        QCOMPARE(befehl.aktion, aktion);
        QCOMPARE(befehl.rueckgabe, rueckgabe);
        // Only the start is compared, so the help text may run on past its first line. On failure
        // the whole text is printed; for Starten the expected start is empty, which always
        // matches.
        QVERIFY2(befehl.text.startsWith(textBeginn), qPrintable(befehl.text));
        if (aktion != TAktion::Starten)
            QVERIFY(befehl.text.endsWith(QLatin1Char('\n')));
    }

    void toolkitOptions_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("vomToolkit");
        // Toolkit options are recognised with one dash, with two dashes and with an attached
        // "=value". A misspelling or a name without a dash is not.
        QTest::newRow("-platform") << "-platform" << true;
        QTest::newRow("--style=fusion") << "--style=fusion" << true;
        QTest::newRow("-reverse") << "-reverse" << true;
        QTest::newRow("own option") << "--version" << false;
        QTest::newRow("unknown option") << "--plattform" << false;
        QTest::newRow("a value without dash") << "platform" << false;
    }
    void toolkitOptions() {
        QFETCH(QString, argument);
        QFETCH(bool, vomToolkit);
        QCOMPARE(Velmor::istToolkitOption(argument), vomToolkit);
    }
};

QTEST_GUILESS_MAIN(TestBefehlszeile)
#include "tst_befehlszeile.moc"
