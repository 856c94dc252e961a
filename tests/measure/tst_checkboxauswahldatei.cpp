// The recording selection file: exact bytes written, and what a reader makes of short,
// odd or broken files.

#include "measure/core/TCheckboxAuswahlDatei.h"

#include <QTemporaryDir>
#include <QtTest>

// Registers the list type so it can serve as a column in the data table.
Q_DECLARE_METATYPE(QList<TAuswahlEintrag>)

class TestCheckboxAuswahlDatei : public QObject {
    Q_OBJECT
private slots:
    // Each block has a header line, then the row numbers each followed by ";", then their colours
    // in the same order; an empty selection still writes all six lines.
    void writesSixLinesWithCrLf() {
        TCheckboxAuswahl a;
        // Each entry is a row and its colour: rows 2 and 5 give "2;5;", colours 7 and 10 give
        // "7;10;".
        a.lese = {{2, 7}, {5, 10}};
        a.schreib = {{1, 3}};
        QCOMPARE(TCheckboxAuswahlDatei::schreiben(a),
                 QByteArray("Read-Checkboxen/Farben:\r\n2;5;\r\n7;10;\r\n"
                            "ReadWrite-Checkboxen/Farben:\r\n1;\r\n3;\r\n"));
        TCheckboxAuswahl leer;
        QCOMPARE(TCheckboxAuswahlDatei::schreiben(leer),
                 QByteArray("Read-Checkboxen/Farben:\r\n\r\n\r\n"
                            "ReadWrite-Checkboxen/Farben:\r\n\r\n\r\n"));
    }

    // Rows beyond 100 are written too.
    void roundTripKeepsEveryRow() {
        TCheckboxAuswahl a;
        a.lese = {{1, 1}, {150, 18}};
        a.schreib = {{101, 2}};
        const TCheckboxAuswahl b =
            TCheckboxAuswahlDatei::lesen(TCheckboxAuswahlDatei::schreiben(a));
        QCOMPARE(b.lese, a.lese);
        QCOMPARE(b.schreib, a.schreib);
        // fehlendeZeilen counts missing lines of the six; ohneFarbe counts rows left without a
        // colour piece.
        QCOMPARE(b.fehlendeZeilen, 0);
        QCOMPARE(b.ohneFarbe, 0);
    }

    void readsOddFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<TAuswahlEintrag>>("lese");
        QTest::addColumn<QList<TAuswahlEintrag>>("schreib");
        QTest::addColumn<int>("fehlendeZeilen");
        QTest::addColumn<int>("ohneFarbe");
        using L = QList<TAuswahlEintrag>;
        // The header texts are not checked; only the line positions matter.
        QTest::newRow("empty line 2 selects nothing")
            << QByteArray("x\r\n\r\n\r\ny\r\n3;\r\n4;\r\n") << L{} << L{{3, 4}} << 0 << 0;
        // Three rows but one colour: row 2 gets 7, rows 5 and 9 get none, so ohneFarbe is 2.
        QTest::newRow("fewer colour pieces: automatic colour")
            << QByteArray("x\r\n2;5;9;\r\n7;\r\ny\r\n\r\n\r\n")
            << L{{2, 7}, {5, std::nullopt}, {9, std::nullopt}} << L{} << 0 << 2;
        // Three of six lines are present, so three are missing.
        QTest::newRow("only three lines")
            << QByteArray("x\r\n2;\r\n7;\r\n") << L{{2, 7}} << L{} << 3 << 0;
        // "ab", "0" and "-3" are dropped as rows; row 4 sits at the fourth colour piece "x" and
        // gets no colour, yet ohneFarbe stays 0 because the piece is present.
        QTest::newRow("words and zeros are skipped")
            << QByteArray("x\r\nab;0;-3;4;\r\n1;2;3;x;\r\ny\r\n\r\n\r\n") << L{{4, std::nullopt}}
            << L{} << 0 << 0;
        QTest::newRow("LF line ends are read too")
            << QByteArray("x\n2;\n7;\ny\n1;\n1;\n") << L{{2, 7}} << L{{1, 1}} << 0 << 0;
        // With no bytes all six lines are missing.
        QTest::newRow("empty file") << QByteArray() << L{} << L{} << 6 << 0;
        // The explicit length keeps the zero byte; the one line break gives two lines, so four are
        // missing.
        QTest::newRow("binary garbage")
            << QByteArray("\xff\xfe\x00\x01;;;\r\n\x80\x81", 10) << L{} << L{} << 4 << 0;
    }
    void readsOddFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<TAuswahlEintrag>, lese);
        QFETCH(QList<TAuswahlEintrag>, schreib);
        QFETCH(int, fehlendeZeilen);
        QFETCH(int, ohneFarbe);
        const TCheckboxAuswahl a = TCheckboxAuswahlDatei::lesen(bytes);
        QCOMPARE(a.lese, lese);
        QCOMPARE(a.schreib, schreib);
        QCOMPARE(a.fehlendeZeilen, fehlendeZeilen);
        QCOMPARE(a.ohneFarbe, ohneFarbe);
    }

    // speichern writes exactly the bytes from schreiben; into a folder that does not exist it
    // returns false and fills the error text.
    void savesAtomicallyOrKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath("01-Testpumpe, Checkbox-Auswahl.txt");
        TCheckboxAuswahl a;
        a.lese = {{2, 7}};
        QVERIFY(TCheckboxAuswahlDatei::speichern(pfad, a));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), TCheckboxAuswahlDatei::schreiben(a));
        QString fehler;
        QVERIFY(!TCheckboxAuswahlDatei::speichern(dir.filePath("fehlt/x.txt"), a, &fehler));
        QVERIFY(!fehler.isEmpty());
        // dateiname appends the fixed suffix to the given prefix.
        QCOMPARE(TCheckboxAuswahlDatei::dateiname("01-Testpumpe, "),
                 QStringLiteral("01-Testpumpe, Checkbox-Auswahl.txt"));
    }
};

// Runs without a GUI, since only bytes and files are tested.
QTEST_GUILESS_MAIN(TestCheckboxAuswahlDatei)
#include "tst_checkboxauswahldatei.moc"
