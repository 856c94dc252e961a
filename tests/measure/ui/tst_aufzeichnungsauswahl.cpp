// Choosing rows to record: the limit of 28, automatic colours, the question while a
// recording runs, the "Alle" boxes and the selection file.

#include "common/TDateiDialogListe.h"
#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "common/ui/THintForm.h"
#include "measure/core/TCheckboxAuswahlDatei.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "measure/ui/TMesszeilen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// 32 rows in all, four more than the limit of 28 the tests run into.
constexpr int kLese = 24;
constexpr int kSchreib = 8;

TAbfrageZeile kopf(const QString& name) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Modulkopf;
    z.bezeichnung = name;
    return z;
}
TAbfrageZeile wert(int nr, const QString& kennung) {
    TAbfrageZeile z;
    z.art = TAbfrageZeile::Art::Wert;
    z.zeilenNr = nr;
    z.kennung = kennung;
    z.bezeichnung = QStringLiteral("Zeile ") + kennung;
    z.typ = QStringLiteral("int16");
    return z;
}

// 24 read rows and 8 read-write rows: enough to pass the limit of 28.
std::shared_ptr<const TAbfragePlan> plan() {
    // Read rows are numbered 1 to 24 with kennungen L1 to L24, and read-write rows 1 to 8 with S1
    // to S8; anzLese and anzSchreib are set to match.
    auto p = std::make_shared<TAbfragePlan>();
    p->lese.append(kopf("Modul"));
    for (int i = 1; i <= kLese; ++i)
        p->lese.append(wert(i, QStringLiteral("L%1").arg(i)));
    p->lese.append(kopf("Ende"));
    p->schreib.append(kopf("Modul"));
    for (int i = 1; i <= kSchreib; ++i)
        p->schreib.append(wert(i, QStringLiteral("S%1").arg(i)));
    p->schreib.append(kopf("Ende"));
    p->anzLese = kLese;
    p->anzSchreib = kSchreib;
    return p;
}

// Members are built in declaration order, so screen, state, message sink and hint exist before
// zeilen and auswahl take references to them; they are destroyed in reverse order, after both.
struct TAufbau {
    TMesswerteBildschirm bildschirm;
    TAppZustand zustand;
    TTestMeldungen meldungen;
    QWidget besitzer;
    TLangerHinweis hinweis{&besitzer};
    TMesszeilen zeilen{bildschirm, zustand, meldungen, hinweis};
    TAufzeichnungsAuswahl auswahl{zeilen, bildschirm, zustand, meldungen};
    QTimer TimerPoll;
    QTimer TimerAufzeichnung;
    QTemporaryDir ordner;
    QString gewaehlt; // what the file dialogs answer

    TAufbau() {
        // Connected before aufbauen, so the selection hears about the rows built from plan().
        QObject::connect(&zeilen, &TMesszeilen::zeilenAufgebaut, &auswahl,
                         &TAufzeichnungsAuswahl::zeilenAngelegt);
        zeilen.aufbauen(plan());
        TimerPoll.setInterval(5000);
        TimerAufzeichnung.setInterval(30000);
        auswahl.setTimer(&TimerPoll, &TimerAufzeichnung);
        // Selection files go to a temporary folder and are named after the device prefix returned
        // here; see datei().
        auswahl.setProgrammOrdner(ordner.path());
        auswahl.setGeraetePraefix([]() { return QStringLiteral("01-Testpumpe, "); });
        // Both the load and the save dialog answer with gewaehlt; an empty gewaehlt acts as a
        // cancelled dialog.
        const auto wahl = [this](const QString&, const QString&, const QString&) {
            return gewaehlt;
        };
        auswahl.setDateiWahl(wahl, wahl);
        // Off here, so a selection file is loaded automatically only in tests that set this flag
        // themselves.
        auswahl.CheckBoxAuswahlAutomatischLaden = false;
    }
    // dz holds read rows and dzS read-write rows, indexed by the row numbers of plan(), which
    // start at 1.
    QCheckBox* box(bool lesen, int n) { return lesen ? zeilen.dz[n].ChBox : zeilen.dzS[n].ChBox; }
    // Index 0 of a colour list is "Keine"; automatic numbers start at 1.
    int farbe(bool lesen, int n) {
        return (lesen ? zeilen.dz[n].clBox : zeilen.dzS[n].clBox)->currentIndex();
    }
    // A click as the operator makes it.
    void klick(bool lesen, int n) { box(lesen, n)->click(); }
    QString datei() const { return ordner.filePath("01-Testpumpe, Checkbox-Auswahl.txt"); }
    // A failing QVERIFY in this helper returns from the helper only, yet still marks the test as
    // failed.
    void schreibeDatei(const QByteArray& b) {
        QFile f(datei());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
};
} // namespace

class TestAufzeichnungsAuswahl : public QObject {
    Q_OBJECT
private slots:
    // "Laden" and "Speichern" list the device's own selection files and no other device's;
    // device names carry blanks, commas, umlauts and brackets.
    void dialogsListTheDevicesFiles_data() {
        QTest::addColumn<QString>("praefix");
        QTest::newRow("blank and comma") << "01-Wärmepumpe, ";
        QTest::newRow("brackets") << "02-Lüftung [Keller], ";
    }
    void dialogsListTheDevicesFiles() {
        QFETCH(QString, praefix);
        QTemporaryDir ordner;
        const QStringList dateien = {
            QStringLiteral("01-Wärmepumpe, Checkbox-Auswahl.txt"),
            QStringLiteral("01-Wärmepumpe, Checkbox-Auswahl alt.txt"),
            QStringLiteral("02-Lüftung [Keller], Checkbox-Auswahl.txt"),
            QStringLiteral("Checkbox-Auswahl.txt"),
            QStringLiteral("01-Wärmepumpe, Export 2026-03-11, 1000.csv"),
        };
        for (const QString& n : dateien) {
            QFile f(ordner.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The expectation uses the same rule as a device's own files: prefix first and
        // "Checkbox-Auswahl" in the name. For "01-Wärmepumpe, " both of its files match, while the
        // other device's file, the unprefixed one and the CSV export do not.
        QStringList erwartet;
        for (const QString& n : dateien)
            if (n.startsWith(praefix) && n.contains(QLatin1String("Checkbox-Auswahl")))
                erwartet.append(n);
        erwartet.sort();
        QCOMPARE(dialogListe(ordner.path(), TAufzeichnungsAuswahl::auswahlFilter(praefix),
                             int(erwartet.size())),
                 erwartet);
    }

    // 24 read and 4 read-write boxes reach 28, shown on both labels. The next two clicks are both
    // refused, yet only one message appears while the count stays at the limit.
    void limitOf28WithOneMessage() {
        TAufbau a;
        for (int i = 1; i <= kLese; ++i)
            a.klick(true, i);
        for (int i = 1; i <= 4; ++i)
            a.klick(false, i);
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 28);
        QCOMPARE(a.auswahl.lblAufzeichnenLesen->text(), QStringLiteral("Aufzeichnen (28)"));
        QCOMPARE(a.auswahl.lblAufzeichnenSchreiben->text(), QStringLiteral("Aufzeichnen (28)"));
        a.klick(false, 5);
        a.klick(false, 6);
        QCOMPARE(a.meldungen.meldungen,
                 QStringList{QStringLiteral(
                     "Maximal können nur 28 Messreihen gleichzeitig aufgezeichnet werden.")});
        QVERIFY(!a.box(false, 5)->isChecked());
        QVERIFY(!a.box(false, 6)->isChecked());
        QVERIFY(!a.zeilen.dzS[5].aufzeichnen);
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 28);
        // Unchecking any series allows the message again.
        a.klick(true, 3);
        // After row 3 is unchecked, S5 fits as the 28th, and refusing S6 brings the second
        // message.
        a.klick(false, 5);
        a.klick(false, 6);
        QCOMPARE(a.meldungen.meldungen.size(), 2);
        QCOMPARE(a.auswahl.zähle(), 28);
    }

    // The lowest free number is given out: rows 1 and 2 get 1 and 2, unchecking row 1 frees 1, and
    // row 5 then gets 1 rather than 3.
    void automaticColours() {
        TAufbau a;
        a.klick(true, 1);
        a.klick(true, 2);
        QCOMPARE(a.farbe(true, 1), 1); // Black
        QCOMPARE(a.farbe(true, 2), 2); // Maroon
        a.klick(true, 1);
        QCOMPARE(a.farbe(true, 1), 0); // back to "Keine"
        a.klick(true, 5);
        QCOMPARE(a.farbe(true, 5), 1); // Black again
        // 18 colours given out empty the set; the 19th selection refills it.
        a.klick(true, 5);
        // Unchecking rows 5 and 2 frees every number, so rows 1 to 18 get 1 to 18 in order and
        // empty the free set; row 19 then gets 1 again.
        a.klick(true, 2);
        for (int i = 1; i <= 18; ++i)
            a.klick(true, i);
        QVERIFY(a.auswahl.verfügbareFarbNrn.leer());
        QCOMPARE(a.farbe(true, 18), 18);
        a.klick(true, 19);
        QCOMPARE(a.farbe(true, 19), 1);
        // The item data is the QColor itself, such as 0,0,0 for number 1 and 200,200,30 for number
        // 9.
        QCOMPARE(a.zeilen.dz[19].clBox->currentData().value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(a.zeilen.dz[9].clBox->currentData().value<QColor>(), QColor(200, 200, 30));
    }

    // While a recording runs a change needs a Yes; No leaves box and recording alone.
    void questionWhileRecording_data() {
        QTest::addColumn<bool>("ja");
        QTest::newRow("No keeps everything") << false;
        QTest::newRow("Yes stops the recording timer") << true;
    }
    void questionWhileRecording() {
        QFETCH(bool, ja);
        TAufbau a;
        a.klick(true, 1);
        QSignalSpy geaendert(&a.auswahl, &TAufzeichnungsAuswahl::auswahlGeaendert);
        // A running recording timer is what makes the click ask, and the queued answer decides.
        // Yes checks the box, stops recording, emits auswahlGeaendert once and counts 2. No leaves
        // box, timer, signal and count as they were.
        a.TimerAufzeichnung.start();
        a.meldungen.antworten.enqueue(ja);
        a.klick(true, 2);
        QCOMPARE(a.meldungen.fragen, QStringList{TAufzeichnungsAuswahl::bestätigungsText()});
        QCOMPARE(a.box(true, 2)->isChecked(), ja);
        QCOMPARE(a.TimerAufzeichnung.isActive(), !ja);
        QCOMPARE(geaendert.size(), ja ? 1 : 0);
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, ja ? 2 : 1);
        // The colour list asks the same before it opens.
        a.TimerAufzeichnung.start();
        a.meldungen.antworten.enqueue(false);
        // With the timer running again and No as the answer, clBoxDropDown returns false, so the
        // list does not open.
        QVERIFY(!a.auswahl.clBoxDropDown(a.zeilen.dz[1].clBox));
    }

    void choosingAColourTakesItFromTheFreeSet() {
        TAufbau a;
        a.klick(true, 1);
        QSignalSpy geaendert(&a.auswahl, &TAufzeichnungsAuswahl::auswahlGeaendert);
        // Row 1 holds the automatic 1 and picks 2 by hand. Row 2 then gets 3, not 1, so the number
        // a hand choice replaces is not returned to the free set.
        a.zeilen.dz[1].clBox->setCurrentIndex(2);
        a.auswahl.clBoxSelect(a.zeilen.dz[1].clBox);
        QCOMPARE(geaendert.size(), 1);
        a.klick(true, 2);
        QCOMPARE(a.farbe(true, 2), 3); // Maroon was taken by the choice
    }

    void allBoxesRespectTheLimit() {
        TAufbau a;
        // The write "Alle" box checks all 8 write rows. The read box then stops after 20 read rows
        // at 28 with one message, and clicking it again unchecks only the read rows.
        a.auswahl.chBoxAlleCheckenWrite->click();
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, kSchreib);
        a.auswahl.chBoxAlleCheckenRead->click();
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 28);
        QCOMPARE(a.meldungen.meldungen.size(), 1);
        QVERIFY(a.box(true, 20)->isChecked());
        QVERIFY(!a.box(true, 21)->isChecked());
        a.auswahl.chBoxAlleCheckenRead->click();
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, kSchreib);
        QCOMPARE(a.auswahl.zähle(), kSchreib);
    }

    void savingWritesRowsAndColourIndices() {
        TAufbau a;
        a.klick(true, 2);
        a.klick(true, 5);
        a.zeilen.dz[2].clBox->setCurrentIndex(7);  // Red
        a.zeilen.dz[5].clBox->setCurrentIndex(10); // Blue
        a.gewaehlt = a.datei();
        a.TimerPoll.start();
        // Saving leaves a running poll timer running. The file has CRLF lines: a header, then the
        // row numbers and their colour indices, each followed by ';'.
        a.auswahl.pnlChBoxAuswahlSpeichernClick();
        QVERIFY(a.TimerPoll.isActive());
        QCOMPARE(a.meldungen.meldungen,
                 QStringList{QStringLiteral("Checkbox-Auswahl gespeichert.")});
        QFile f(a.datei());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> zeilen = f.readAll().split('\n');
        QCOMPARE(zeilen.value(1), QByteArray("2;5;\r"));
        QCOMPARE(zeilen.value(2), QByteArray("7;10;\r"));
    }

    // The saved selection comes back; the poll timer ends as it was.
    void loadingRestoresSelectionAndColours_data() {
        QTest::addColumn<bool>("pollLief");
        QTest::newRow("poll timer running") << true;
        QTest::newRow("poll timer off stays off") << false;
    }
    void loadingRestoresSelectionAndColours() {
        QFETCH(bool, pollLief);
        TAufbau a;
        // The layout that saving writes: a header, a row line and a colour line for read rows,
        // then the same three lines for read-write rows.
        a.schreibeDatei("Read-Checkboxen/Farben:\r\n2;5;\r\n7;10;\r\n"
                        "ReadWrite-Checkboxen/Farben:\r\n1;\r\n3;\r\n");
        // Row 9 is checked before loading and is absent from the file, so the load unchecks it and
        // its automatic colour 1 goes back to the free set.
        a.klick(true, 9);
        if (pollLief)
            a.TimerPoll.start();
        a.auswahl.CheckBoxAuswahlAutomatischLaden = true;
        // With the flag set, the file at datei() is read though gewaehlt is empty; the load clears
        // the flag and leaves the poll timer as it found it.
        a.auswahl.ChBoxAuswahlWiederherstellen();
        QCOMPARE(a.TimerPoll.isActive(), pollLief);
        QVERIFY(!a.auswahl.CheckBoxAuswahlAutomatischLaden);
        QVERIFY(a.meldungen.meldungen.isEmpty());
        QVERIFY(!a.box(true, 9)->isChecked());
        QVERIFY(a.box(true, 2)->isChecked() && a.box(true, 5)->isChecked());
        QVERIFY(a.box(false, 1)->isChecked());
        QCOMPARE(a.farbe(true, 2), 7);
        QCOMPARE(a.farbe(true, 5), 10);
        QCOMPARE(a.farbe(false, 1), 3);
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 3);
        // Colours from the file are no longer free; the automatic ones given back are.
        QVERIFY(!a.auswahl.verfügbareFarbNrn.enthaelt(7));
        QVERIFY(!a.auswahl.verfügbareFarbNrn.enthaelt(3));
        a.klick(true, 11);
        QCOMPARE(a.farbe(true, 11), 1);
    }

    void loadingAFileThatDoesNotFit() {
        TAufbau a;
        // Row 40 does not exist among 24 read rows, and the file has only 3 of the 6 lines that
        // saving writes. Rows 2 and 6 are still checked, row 2 takes colour 7, and both problems
        // come in a single message.
        a.schreibeDatei("Read-Checkboxen/Farben:\r\n2;40;6;\r\n7;\r\n");
        a.gewaehlt = a.datei();
        a.TimerPoll.start();
        a.auswahl.pnlChBoxAuswahlWiederherstellenClick();
        QVERIFY(a.TimerPoll.isActive());
        QVERIFY(a.bildschirm.updatesEnabled());
        QVERIFY(a.box(true, 2)->isChecked() && a.box(true, 6)->isChecked());
        QCOMPARE(a.farbe(true, 2), 7);
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 2);
        QCOMPARE(a.meldungen.meldungen.size(), 1);
        const QString m = a.meldungen.meldungen.first();
        QVERIFY2(m.contains(QStringLiteral("Lese-Zeilen, die es nicht gibt: 40")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("nur 3 von 6 Zeilen")), qPrintable(m));
    }

    void emptyLineTwoDeselectsAllReadRows() {
        TAufbau a;
        a.klick(true, 1);
        a.klick(true, 4);
        // Empty row lines uncheck every row of that kind, and their colours go back to "Keine"
        // without a message.
        a.schreibeDatei(
            "Read-Checkboxen/Farben:\r\n\r\n\r\nReadWrite-Checkboxen/Farben:\r\n\r\n\r\n");
        a.gewaehlt = a.datei();
        a.auswahl.pnlChBoxAuswahlWiederherstellenClick();
        QCOMPARE(a.auswahl.AnzAktiveCheckBox, 0);
        QCOMPARE(a.auswahl.zähle(), 0);
        QCOMPARE(a.farbe(true, 1), 0);
        QVERIFY(a.meldungen.meldungen.isEmpty());
    }

    void missingFileAtTheAutomaticLoadIsSilent() {
        TAufbau a;
        a.auswahl.CheckBoxAuswahlAutomatischLaden = true;
        // An automatic load that finds no selection file clears the flag and shows nothing.
        a.auswahl.beimZeigenDesBildschirms();
        QVERIFY(!a.auswahl.CheckBoxAuswahlAutomatischLaden);
        QVERIFY(a.meldungen.meldungen.isEmpty());
        // Cancelling the dialog changes nothing either.
        a.klick(true, 3);
        a.gewaehlt.clear();
        a.auswahl.pnlChBoxAuswahlWiederherstellenClick();
        QVERIFY(a.box(true, 3)->isChecked());
    }
};

QTEST_MAIN(TestAufzeichnungsAuswahl)
#include "tst_aufzeichnungsauswahl.moc"
