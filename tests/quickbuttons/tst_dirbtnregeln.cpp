// The quick buttons' rules without widgets: the number a setpoint text sends, label texts
// from editor lines, which register a button means, where a slot lies and what a drag hits.

#include "quickbuttons/core/DirBtnRegeln.h"

#include <QtTest>

// Registers std::optional<qint64> with the meta-type system so that it can be a QTest data column
// in wholeActualValue_data.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestDirBtnRegeln : public QObject {
    Q_OBJECT
private slots:
    // The number is the run of digits at the very start of the text and stops at the first other
    // character. 999 is returned when there is no leading digit, so "999 Grad" cannot be told
    // apart from text with no number.
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zahl");
        QTest::newRow("value then explanation") << "2 Heizen" << 2;
        QTest::newRow("0 is a value, not a missing one") << "0 Aus" << 0;
        QTest::newRow("999 looks like no number") << "999 Grad" << 999;
        QTest::newRow("decimals are cut at the separator") << "21.5 °C" << 21;
        QTest::newRow("a sign is not a digit") << "-3" << 999;
        QTest::newRow("blank in front") << " 5" << 999;
        QTest::newRow("empty") << "" << 999;
        QTest::newRow("typed 12, backspace, 3") << "13" << 13;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(int, zahl);
        QCOMPARE(DirBtn::führerndeZahlAus(text), zahl);
    }

    // Only the first four editor lines count. After the first, empty lines are dropped, and CR LF
    // is split like LF. So "A", "", "B", "C", "D" gives A, B, C.
    void captionLabel_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty line dropped, fifth not shown") << "A\n\nB\nC\nD"
                                                             << "A\nB\nC";
        QTest::newRow("first line kept even when empty") << "\nB"
                                                         << "\nB";
        QTest::newRow("four lines") << "A\nB\nC\nD"
                                    << "A\nB\nC\nD";
        QTest::newRow("CR LF from a file") << "A\r\nB"
                                           << "A\nB";
        QTest::newRow("empty") << ""
                               << "";
    }
    void captionLabel() {
        QFETCH(QString, editor);
        QFETCH(QString, label);
        QCOMPARE(DirBtn::beschriftungAusZeilen(DirBtn::zeilenVon(editor)), label);
    }

    // The label always fills three lines: one line is padded above and below, two lines get an
    // empty line on top, and from four lines on only the first three show. After editing, the
    // padding above is kept but the padding below is not, and every line is kept.
    void rowTitle_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("nachBearbeitung");
        QTest::newRow("one line centred") << "Heizen"
                                          << "\nHeizen\n"
                                          << "\nHeizen";
        QTest::newRow("two lines centred") << "A\nB"
                                           << "\nA\nB"
                                           << "\nA\nB";
        QTest::newRow("three lines as they are") << "A\nB\nC"
                                                 << "A\nB\nC"
                                                 << "A\nB\nC";
        QTest::newRow("fourth line not shown") << "A\nB\nC\nD"
                                               << "A\nB\nC"
                                               << "A\nB\nC\nD";
        // Here "\nT" counts as the single line T for the label, giving "\nT\n". After editing, one
        // more empty line goes in front, giving "\n\nT".
        QTest::newRow("empty first line not centred again") << "\nT"
                                                            << "\nT\n"
                                                            << "\n\nT";
        QTest::newRow("empty") << ""
                               << "\n\n"
                               << "";
    }
    void rowTitle() {
        QFETCH(QString, editor);
        QFETCH(QString, label);
        QFETCH(QString, nachBearbeitung);
        const QStringList zeilen = DirBtn::zeilenVon(editor);
        QCOMPARE(DirBtn::titelLabelAusZeilen(zeilen), label);
        QCOMPARE(DirBtn::titelLabelNachBearbeitung(zeilen), nachBearbeitung);
    }

    // Six slots per row, with frames 250 pixels apart starting at x = 300. For example, slot 7 is
    // row 7/6 = 1, column 1, so its left edge is 300 + 250 = 550. Slot 30, the clipboard, sits
    // over slot 0.
    void slotPosition_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("reihe");
        QTest::addColumn<int>("links");
        QTest::newRow("first") << 0 << 0 << 300;
        QTest::newRow("slot 7: second row, second column") << 7 << 1 << 550;
        QTest::newRow("last") << 29 << 4 << 1550;
        QTest::newRow("clipboard over the first") << 30 << 0 << 300;
    }
    void slotPosition() {
        QFETCH(int, slot);
        QFETCH(int, reihe);
        QFETCH(int, links);
        QCOMPARE(DirBtn::reiheVon(slot), reihe);
        QCOMPARE(DirBtn::rahmenLinks(slot), links);
    }

    // With frame corners at y = 154 × row + 35, a copy dropped 49 pixels off in both x and y still
    // touches. 50 pixels off in x touches nothing, and -1 means no slot was hit.
    void dragTouch_data() {
        QTest::addColumn<QPoint>("kopie");
        QTest::addColumn<int>("slot");
        QTest::newRow("exactly over slot 1") << QPoint(550, 35) << 1;
        QTest::newRow("49 pixels off still touches") << QPoint(599, 84) << 1;
        QTest::newRow("50 pixels off does not") << QPoint(600, 35) << -1;
        QTest::newRow("between two frames nothing") << QPoint(425, 35) << -1;
        QTest::newRow("second row") << QPoint(310, 190) << 6;
    }
    void dragTouch() {
        QFETCH(QPoint, kopie);
        QFETCH(int, slot);
        QList<QPoint> ecken;
        for (int i = 0; i < 30; ++i)
            ecken.append(QPoint(DirBtn::rahmenLinks(i), 154 * DirBtn::reiheVon(i) + 35));
        QCOMPARE(DirBtn::PanelBerührung(ecken, kopie), slot);
    }

    // In every row, the register is the catalogue line whose name matches the button's name,
    // whatever the stored index says. A name that is missing or empty gives -1.
    void registerOfButton_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("zeile");
        QTest::newRow("index and name agree") << 3 << "Heizkreis-Sollwert" << 1;
        QTest::newRow("name moved in a new catalogue: the name decides") << 2 << "Warmwasser" << 2;
        QTest::newRow("index beyond the list: found by name") << 40 << "Modus" << 0;
        QTest::newRow("name gone: nothing") << 2 << "Kühlung" << -1;
        QTest::newRow("no name: nothing, whatever the index") << 2 << "" << -1;
    }
    void registerOfButton() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(int, zeile);
        const QList<TSollwertZeile> zeilen{{"MODUS", "Modus", {}, {}, {}},
                                           {"SOLL_HK", "Heizkreis-Sollwert", {}, {}, {}},
                                           {"SOLL_WW", "Warmwasser", {}, {}, {}}};
        QCOMPARE(DirBtn::sollwertZeileVon(zeilen, index, name), zeile);
    }

    // A comma is the decimal separator here. A zero fraction such as "50,0" still counts as whole,
    // while a non-zero fraction, an empty text or a word gives no value.
    void wholeActualValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("wert");
        QTest::newRow("whole") << "21" << std::optional<qint64>(21);
        QTest::newRow("negative") << "-5" << std::optional<qint64>(-5);
        QTest::newRow("scaled row shows a zero decimal") << "50,0" << std::optional<qint64>(50);
        QTest::newRow("decimals") << "21,5" << std::optional<qint64>();
        QTest::newRow("not read yet") << "" << std::optional<qint64>();
        QTest::newRow("text") << "Fehler" << std::optional<qint64>();
    }
    void wholeActualValue() {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, wert);
        QCOMPARE(DirBtn::ganzzahl(text), wert);
    }
};

QTEST_GUILESS_MAIN(TestDirBtnRegeln)
#include "tst_dirbtnregeln.moc"
