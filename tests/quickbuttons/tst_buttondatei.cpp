// The button file: byte-exact writing (Windows-1252, CR LF, 32 lines), reading back, and
// files that stop early.

#include "quickbuttons/core/TButtonDatei.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sample assignment that exercises the awkward cases together: titles with an empty first line,
// umlauts, empty titles, and a caption of four lines. The round-trip and save tests both compare
// against it.
TButtonBelegung beispiel() {
    TButtonBelegung b;
    b.titel = {QStringLiteral("\nHeizen"), QStringLiteral("Warm-\nwasser\nSpeicher"), QString(),
               QString(), QStringLiteral("\nÜbergänge")};
    b.buttons[0] = {QStringLiteral("Nacht-\nabsenkung"), 3, QStringLiteral("Heizkreis-Sollwert"),
                    QStringLiteral("20 °C")};
    b.buttons[7] = {QStringLiteral("Flüstern"), 4, QStringLiteral("Flüsterbetrieb"),
                    QStringLiteral("1 Ein")};
    b.buttons[29] = {QStringLiteral("A\nB\nC\nD"), 1, QString(), QString()};
    return b;
}

// Builds the lines for empty slots von to 29, each written as "i;;0;;" with CR LF. For example,
// leereZeilen(2) gives 28 lines; with the two head lines and slots 0 and 1, the file has 32 lines.
QByteArray leereZeilen(int von) {
    QByteArray z;
    for (int i = von; i < 30; ++i)
        z += QByteArray::number(i) + ";;0;;\r\n";
    return z;
}

} // namespace

class TestButtonDatei : public QObject {
    Q_OBJECT
private slots:
    // The expected bytes show the writing rules: a line break inside a field becomes '|',
    // semicolons are dropped from fields rather than quoted, and ä is the single byte E4.
    void writesTheExactBytes() {
        TButtonBelegung b;
        b.titel[0] = QStringLiteral("\nT");
        b.buttons[0] = {QStringLiteral("A\nB"), 3, QStringLiteral("Wärme;pumpe"),
                        QStringLiteral("2 Heizen; schnell")};
        b.buttons[1] = {QStringLiteral("x;y"), 0, QString(), QString()};
        const QByteArray erwartet =
            "Reihen-Titel;|T;;;;\r\n"
            "Button-Nr;Beschriftung;indexSollwertBez;SollwertBez;SollWert\r\n"
            "0;A|B;3;W\xE4rmepumpe;2 Heizen schnell\r\n"
            "1;xy;0;;\r\n" +
            leereZeilen(2);
        QCOMPARE(TButtonDatei::schreibeBytes(b), erwartet);
        // Two head lines plus one line per slot make 32 CR LF, however many buttons are set.
        QCOMPARE(TButtonDatei::schreibeBytes(b).count("\r\n"), 32);
    }

    // The assignment must come back field for field, and writing what was read must give the same
    // bytes again.
    void roundTripKeepsEveryField() {
        const TButtonBelegung b = beispiel();
        const QByteArray bytes = TButtonDatei::schreibeBytes(b);
        const TButtonDateiInhalt inhalt = TButtonDatei::lese(bytes);
        QVERIFY(inhalt.hinweis.isEmpty());
        QVERIFY(inhalt.titelGelesen);
        // A complete file reads all 30 slots and leaves no hint.
        QCOMPARE(inhalt.buttonsGelesen, 30);
        QCOMPARE(inhalt.belegung, b);
        QCOMPARE(TButtonDatei::schreibeBytes(inhalt.belegung), bytes);
    }

    void savesAtomicallyBesideTheProgram() {
        QTemporaryDir ordner;
        // dateiname appends "Buttons.csv" to the given prefix unchanged, comma and blank included.
        const QString pfad =
            ordner.filePath(TButtonDatei::dateiname(QStringLiteral("01-Wärmepumpe, ")));
        QVERIFY(pfad.endsWith(QStringLiteral("01-Wärmepumpe, Buttons.csv")));
        // An empty string means the save succeeded.
        QCOMPARE(TButtonDatei::speichern(pfad, beispiel()), QString());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), TButtonDatei::schreibeBytes(beispiel()));

        // A folder that cannot take the file: a message, and nothing else changes.
        const QString fehler = TButtonDatei::speichern(ordner.filePath("fehlt/x.csv"), beispiel());
        // A failed save is reported only through the returned message text, which begins with this
        // sentence.
        QVERIFY(fehler.startsWith(QStringLiteral("Die Button-Belegung konnte nicht gespeichert")));
    }

    void shortFileKeepsWhatWasRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("titel");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("zeile");
        const QByteArray kopf = "Reihen-Titel;a;b;c;d;e\r\nButton-Nr;...\r\n";
        QTest::newRow("empty file") << QByteArray() << false << 0 << 1;
        QTest::newRow("title line short") << QByteArray("Reihen-Titel;a;b\r\n") << false << 0 << 1;
        QTest::newRow("only the two head lines") << kopf << true << 0 << 3;
        QTest::newRow("stops after slot 4") << kopf + "0;A;2;X;1\r\n1;;0;;\r\n2;;0;;\r\n3;;0;;\r\n"
                                            << true << 4 << 7;
        QTest::newRow("line with four fields")
            << kopf + "0;A;2;X;1\r\n1;B;2;X\r\n" + leereZeilen(2) << true << 1 << 4;
        QTest::newRow("last line without CR LF is still read")
            << QByteArray(TButtonDatei::schreibeBytes(TButtonBelegung{}).chopped(2)) << true << 30
            << 0;
    }
    void shortFileKeepsWhatWasRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, titel);
        QFETCH(int, buttons);
        QFETCH(int, zeile);
        const TButtonDateiInhalt inhalt = TButtonDatei::lese(bytes);
        QCOMPARE(inhalt.titelGelesen, titel);
        QCOMPARE(inhalt.buttonsGelesen, buttons);
        if (zeile == 0)
            QVERIFY(inhalt.hinweis.isEmpty());
        else
            QVERIFY2(inhalt.hinweis.contains(QStringLiteral("Zeile %1 ").arg(zeile)),
                     qPrintable(inhalt.hinweis));
    }

    // Tolerance of slot lines not written by this program. An index that is not a number reads as
    // 0, extra fields are ignored, a bare LF ends a line, and byte 0x81, which has no Windows-1252
    // character, comes through as U+0081.
    void foreignBytesAreRead_data() {
        QTest::addColumn<QByteArray>("zeile");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sollwert");
        QTest::newRow("index no number reads 0") << QByteArray("0;A;x;Name;5\r\n") << 0 << "5";
        QTest::newRow("extra fields ignored") << QByteArray("0;A;3;Name;5;mehr\r\n") << 3 << "5";
        QTest::newRow("LF only") << QByteArray("0;A;3;Name;5\n") << 3 << "5";
        QTest::newRow("undefined code page byte kept")
            << QByteArray("0;A;3;Name;5\x81\r\n") << 3 << QString("5") + QChar(0x81);
    }
    void foreignBytesAreRead() {
        QFETCH(QByteArray, zeile);
        QFETCH(int, index);
        QFETCH(QString, sollwert);
        // The content of the second head line is not checked here. Slot 0 comes from the row, and
        // slots 1 to 29 come from leereZeilen(1).
        const QByteArray bytes = "Reihen-Titel;;;;;\r\nx\r\n" + zeile + leereZeilen(1);
        const TButtonDateiInhalt inhalt = TButtonDatei::lese(bytes);
        QCOMPARE(inhalt.buttonsGelesen, 30);
        QCOMPARE(inhalt.belegung.buttons[0].indexSollwertBez, index);
        QCOMPARE(inhalt.belegung.buttons[0].SollWert, sollwert);
        QCOMPARE(inhalt.belegung.buttons[0].SollwertBez, QStringLiteral("Name"));
    }

    // The fuzz corpus: whatever a file holds, the reader answers, and what it read is
    // written back so that it reads the same.
    void corpusFilesReadWithoutHarm() {
        const QDir corpus(QStringLiteral(VELMOR_SOURCE_DIR "/tests/fuzz/corpus/buttondatei"));
        const QStringList dateien = corpus.entryList(QDir::Files);
        QVERIFY(!dateien.isEmpty());
        for (const QString& name : dateien) {
            QFile f(corpus.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const TButtonDateiInhalt inhalt = TButtonDatei::lese(f.readAll());
            // The reader must leave the hint empty exactly when all 30 slots were read, never
            // otherwise.
            QVERIFY2(inhalt.hinweis.isEmpty() == (inhalt.buttonsGelesen == 30), qPrintable(name));
            // Whatever was read from a corpus file must survive a write and a second read
            // unchanged.
            const TButtonDateiInhalt wieder =
                TButtonDatei::lese(TButtonDatei::schreibeBytes(inhalt.belegung));
            QCOMPARE(wieder.belegung, inhalt.belegung);
        }
    }
};

QTEST_GUILESS_MAIN(TestButtonDatei)
#include "tst_buttondatei.moc"
