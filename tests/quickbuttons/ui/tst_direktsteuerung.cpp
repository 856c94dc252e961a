// The direct-control screen on its own: sending with its feedback and undo, edit mode, the
// pop-up menu, moving a button by a long press, and the button file through the dialogs.

#include "common/TTestMeldungen.h"
#include "common/core/Bildschirmskalierung.h"
#include "common/ui/ScaleControls.h"
#include "common/ui/VelmorWidgets.h"
#include "quickbuttons/core/TButtonDatei.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Records what would be written; can be told to fail like a device that refuses. The two
// temperature setpoints show tenths (Skal "0,1"), the operating mode whole numbers.
struct TSchreibProtokoll : TStellgroessenSchreiber {
    // Each call to schreibe appends its register key and value here in call order, refused writes
    // included, so tests can count writes and read the last one.
    QList<QPair<QString, double>> schreibvorgänge;
    // Set to false to make every write report failure with the fixed message below; it stays true
    // unless a test changes it.
    bool gelingt = true;
    // Not owned; TAufbau points it at its own poll timer so that a refused write restarts polling
    // the way the comment in schreibe describes.
    QTimer* TimerPoll = nullptr;
    // Returns 1 for BETR_MODUS and 10 for every other key. The click rows rely on this: SOLL_HK
    // accepts 21,5 but refuses 21,55, and BETR_MODUS refuses 1,5.
    int teiler(const QString& kennung) const override {
        return kennung == QLatin1String("BETR_MODUS") ? 1 : 10;
    }
    // The write is recorded before gelingt is looked at, so a failed write still shows up in
    // schreibvorgänge. On success the message in the result is an empty QString.
    TSchreibErgebnis schreibe(const QString& kennung, double wert) override {
        schreibvorgänge.append({kennung, wert});
        // Like the program's writer: it switches the poll timer on after a failure.
        if (!gelingt && TimerPoll)
            TimerPoll->start();
        return {gelingt, gelingt ? QString() : QStringLiteral("Write Fehler: abgelehnt")};
    }
};

// Answers every save or open request with antwort and never shows a window. It records the folder
// it was given and, when saving, the proposed file name, so tests can check what the screen asked
// for.
struct TAntwortDialoge : TButtonDateiDialoge {
    QString antwort;
    QString letzterOrdner, letzterVorschlag;
    QString speichernUnter(QWidget*, const QString&, const QString& ordner,
                           const QString& vorschlag, const QString&) override {
        letzterOrdner = ordner;
        letzterVorschlag = vorschlag;
        return antwort;
    }
    QString öffnen(QWidget*, const QString&, const QString& ordner, const QString&) override {
        letzterOrdner = ordner;
        return antwort;
    }
};

// This is what the screen's device-prefix callback returns. The save test expects the proposed
// file name to be kPrefix + "Buttons.csv", and the auto-load test writes its file under that name.
const QString kPrefix = QStringLiteral("01-Wärmepumpe, ");

// A screen with three setpoint rows, its own timers, program folder and dialogs.
struct TAufbau {
    // Collects every message the screen reports, so tests compare the exact list, or check that it
    // is empty.
    TTestMeldungen meldungen;
    // All four timers are owned here and handed to the screen. Tests start them, check isActive
    // and interval, and fire the matching slot directly instead of waiting for a timeout.
    QTimer poll, moveBeginn, checkMaus, sendung;
    // The screen reads these rows through the callback set below. Because that lambda returns the
    // current list on each call, a test can change istWert after construction and the screen will
    // see it. The last field of each row is the actual value, for example "21,5" for
    // Heizkreis-Sollwert.
    QList<TSollwertZeile> zeilen{
        {"BETR_MODUS", "Betriebsmodus", {"0 Aus", "1 Automatik", "2 Heizen"}, "Modus", "1"},
        {"SOLL_HK", "Heizkreis-Sollwert", {"Vorlauf-Sollwert"}, "Vorlauf", "21,5"},
        {"SOLL_WW", "Warmwasser-Sollwert", {}, "Speicher", "50,0"}};
    // The screen only gets a raw pointer to the writer; ownership stays with this struct.
    std::unique_ptr<TSchreibProtokoll> schreiber = std::make_unique<TSchreibProtokoll>();
    TAntwortDialoge dialoge;
    // The temporary folder serves as the program folder and is deleted together with the struct,
    // saved button files included.
    QTemporaryDir ordner;
    // Declared last, so it is destroyed first. The screen is therefore gone before the timers,
    // writer, dialogs and message sink it points to.
    std::unique_ptr<TDirektsteuerungBildschirm> s;

    // The intervals and the writer's poll link are set before the screen is built. Every setter
    // runs before PanelDirBtnFormatieren and show(), so the grid is formatted and displayed with
    // all its collaborators already in place.
    TAufbau() {
        // 5000 is the idle poll interval. The send tests expect the interval to be 2000 while a
        // send is pending and to return to 5000 afterwards.
        poll.setInterval(5000);
        // This matches the 600 ms hold mentioned in the long-press test. The other two intervals
        // are the mouse-check tick and the send timeout that tests fire by hand.
        moveBeginn.setInterval(600);
        checkMaus.setInterval(30);
        sendung.setInterval(4000);
        schreiber->TimerPoll = &poll;
        s = std::make_unique<TDirektsteuerungBildschirm>();
        s->setMeldungen(&meldungen);
        s->setSchreiber(schreiber.get());
        s->setTimer(&poll, &moveBeginn, &checkMaus, &sendung);
        s->setSollwertZeilen([this] { return zeilen; });
        // The second module has no name (std::nullopt). The first-showing test expects row title 1
        // to stay empty, while rows 0 and 2 take their names.
        s->setModulNamen([] {
            return QList<std::optional<QString>>{QStringLiteral("Temperaturen"), std::nullopt,
                                                 QStringLiteral("Heizkreis")};
        });
        s->setProgrammOrdner(ordner.path());
        s->setGeräteDateiPrefix([] { return kPrefix; });
        s->setDateiDialoge(&dialoge);
        s->PanelDirBtnFormatieren();
        // The geometry test expects exact frame positions at this window size.
        s->resize(1920, 1010);
        s->show();
    }
    // Sets a slot's stored entry, its edit field and its label all at once, without going through
    // the screen's edit path, so a test starts from a known button. The trailing field of the
    // entry is left empty.
    void belege(int slot, const QString& beschriftung, int index, const QString& name,
                const QString& sollwert) {
        s->DirBtnCombo[slot] = {beschriftung, index, name, sollwert, QString()};
        s->memDirButton[slot]->setPlainText(beschriftung);
        s->lblPnlDirBtn[slot]->setText(beschriftung);
    }
    // Clicks the label, which is the widget a user presses.
    void klick(int slot) { QTest::mouseClick(s->lblPnlDirBtn[slot], Qt::LeftButton); }
    // Reads the panel's Window colour so it can be compared with farbeLeerlauf, farbeSendend and
    // farbeGesendet.
    QColor knopfFarbe(int slot) const {
        return s->pnlDirButton[slot]->palette().color(QPalette::Window);
    }
};

// Builds a mouse event at a global point and delivers it straight to `an` with sendEvent. As a
// result, every step of a drag reaches the pressed label, even while the point lies over another
// button.
void maus(QWidget* an, QEvent::Type typ, const QPoint& global) {
    // A move event carries no triggering button; press and release carry the left one.
    const Qt::MouseButton knopf = typ == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons gehalten =
        typ == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(typ, QPointF(an->mapFromGlobal(global)), QPointF(global), knopf, gehalten,
                  Qt::NoModifier);
    QApplication::sendEvent(an, &e);
}

} // namespace

class TestDirektsteuerung : public QObject {
    Q_OBJECT
private slots:
    // The grid has frames 0 to 29 visible and a hidden frame 30, the clipboard named in the test.
    // Frame 7 must be a child of row panel 1, and the screen must start outside edit mode.
    void gridHasThirtyButtonsAndAHiddenClipboard() {
        TAufbau a;
        QCOMPARE(a.s->pnlDirBtnRahmen[7]->parentWidget(), a.s->pnlDirBtnReihe[1]);
        QCOMPARE(a.s->pnlDirBtnRahmen[7]->geometry(), QRect(550, 35, 205, 101));
        QVERIFY(a.s->pnlDirBtnRahmen[29]->isVisible());
        QVERIFY(!a.s->pnlDirBtnRahmen[30]->isVisible());
        QVERIFY(!a.s->DirBtnBearbeitung);
        QCOMPARE(a.s->lblStatusAnzeige->text(), QStringLiteral("Funktion aktiv"));
        // The name combo holds the three catalogue rows plus two further entries.
        QCOMPARE(a.s->comBoxSollwertBez->count(), 2 + 3);
    }

    // The first showing copies the module names into the row titles and clears
    // DirBtnTitelÜbernahme so the copy is not repeated. Leaving edit mode with
    // pnlDirektButtonsClick then writes the titles into the labels.
    void firstShowingTakesTitlesFromModulesOnce() {
        TAufbau a;
        a.s->BildschirmDirektsteuerungZeigen();
        QCOMPARE(a.s->memDirBtnReihenTitel[0]->toPlainText(), QStringLiteral("Temperaturen"));
        QCOMPARE(a.s->memDirBtnReihenTitel[1]->toPlainText(), QString());
        QVERIFY(!a.s->DirBtnTitelÜbernahme);
        a.s->pnlDirektButtonsClick();
        // A one-line title appears in its label wrapped in newlines.
        QCOMPARE(a.s->lblDirBtnReihenTitel[2]->text(), QStringLiteral("\nHeizkreis\n"));
    }

    // Each row runs the fitting check at one screen resolution.
    void titlesAndCaptionsShowWholeAtEverySize_data() {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("1920x1080") << 1920 << 1080;
        QTest::newRow("1280x1024") << 1280 << 1024;
    }
    // Scales the whole screen with the factors berechneSkalierung gives for the resolution, then
    // checks that the font each fitting label chose keeps every word within the width and the
    // whole wrapped text within the height.
    void titlesAndCaptionsShowWholeAtEverySize() {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        TAufbau a;
        const Velmor::TSkalierung sk = Velmor::berechneSkalierung(breite, hoehe);
        ScaleControls(a.s.get(), sk.xF, sk.yF);
        // The longest module name of a heat pump's file and a caption of long words.
        a.s->memDirBtnReihenTitel[1]->setPlainText(QStringLiteral("Betriebszustände"));
        a.s->pnlDirektButtonsClick();
        a.belege(6, QStringLiteral("Warmwasserbereitung\nSonderbetrieb"), 4,
                 QStringLiteral("Warmwasser-Sollwert"), QStringLiteral("55"));
        for (QLabel* l : {a.s->lblDirBtnReihenTitel[1], a.s->lblPnlDirBtn[6]}) {
            // If a label is not a TPassendesLabel, the cast yields null and QVERIFY fails the test
            // here.
            auto* p = qobject_cast<TPassendesLabel*>(l);
            QVERIFY(p);
            const QFontMetrics fm(p->passendeSchrift());
            // Words are split on whitespace, so the check fails if any single word would need to
            // be broken to fit.
            for (const QString& w : p->anzeigeText().split(
                     QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                QVERIFY2(fm.horizontalAdvance(w) <= p->contentsRect().width(),
                         qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                        .arg(w)
                                        .arg(fm.horizontalAdvance(w))
                                        .arg(p->contentsRect().width())));
            // The boundingRect uses the label's own text flags, so it measures the text as the
            // label wraps it.
            QVERIFY(fm.boundingRect(p->contentsRect(), p->textFlags(), p->anzeigeText()).height() <=
                    p->contentsRect().height());
        }
        // The title must appear whole in the label text, not shortened.
        QVERIFY(a.s->lblDirBtnReihenTitel[1]->text().contains(QStringLiteral("Betriebszustände")));
    }

    // Hovering fills the definition area with the button's name and value, and with the current
    // actual value of that catalogue row, "21,5".
    void hoverShowsTheButtonsSetpoint() {
        TAufbau a;
        a.belege(0, "Heizen", 3, "Heizkreis-Sollwert", "22 Grad");
        a.s->PanelNrBerührt(0);
        QCOMPARE(a.s->comBoxSollwertBez->currentText(), QStringLiteral("Heizkreis-Sollwert"));
        QCOMPARE(a.s->comBoxSollwert->currentText(), QStringLiteral("22 Grad"));
        QCOMPARE(a.s->edtDirBtnAktIvIstWert->text(), QStringLiteral("21,5"));
        // A poll of that row reaches the actual value; another row's does not.
        a.s->istWertGelesen(2, QStringLiteral("22,0"));
        a.s->istWertGelesen(1, QStringLiteral("3"));
        QCOMPARE(a.s->edtDirBtnAktIvIstWert->text(), QStringLiteral("22,0"));
        // PanelNrGrau ends the hover: the combos are disabled again and the actual-value field is
        // cleared.
        a.s->PanelNrGrau(0);
        QVERIFY(!a.s->comBoxSollwertBez->isEnabled());
        QCOMPARE(a.s->edtDirBtnAktIvIstWert->text(), QString());

        // An empty button only colours its frame.
        a.s->PanelNrBerührt(5);
        QCOMPARE(a.s->pnlDirBtnRahmen[5]->palette().color(QPalette::Window), QColor(Qt::green));
        QVERIFY(!a.s->comBoxSollwertBez->isEnabled());
    }

    // For each case: the button's name and setpoint text, the row's actual value, the value
    // expected to be written, and the one message expected (empty for none).
    void clickSendsOrSaysWhyNot_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sollwert");
        QTest::addColumn<QString>("istWert");
        QTest::addColumn<double>("gesendet"); // -1: nothing written
        QTest::addColumn<QString>("meldung");
        const QString keineZahl = QStringLiteral(
            "Sendung nicht möglich: Die Sollwert-Zeile muss am Anfang eine Zahl mit einem "
            "zulässigen Sollwert enthalten.");
        // The leading number of "2 Heizen" is 2, which differs from the actual value 1, so 2.0 is
        // written.
        QTest::newRow("leading number sent") << "Betriebsmodus"
                                             << "2 Heizen"
                                             << "1" << 2.0 << "";
        // A leading 0 is a real value and is sent, not treated as missing.
        QTest::newRow("0 is sent") << "Betriebsmodus"
                                   << "0 Aus"
                                   << "1" << 0.0 << "";
        // 45 is compared with "50,0" on a tenths row; they differ, so 45.0 is written.
        QTest::newRow("scaled actual value with zero decimal") << "Warmwasser-Sollwert"
                                                               << "45"
                                                               << "50,0" << 45.0 << "";
        // 999 gets the same refusal as text without a number.
        QTest::newRow("999 cannot be sent") << "Betriebsmodus"
                                            << "999"
                                            << "1" << -1.0 << keineZahl;
        QTest::newRow("no number") << "Betriebsmodus"
                                   << "Heizen"
                                   << "1" << -1.0 << keineZahl;
        // "1 Automatik" starts with 1, which equals the actual value "1", so nothing is written
        // and the reason is reported.
        QTest::newRow("equal to the actual value")
            << "Betriebsmodus"
            << "1 Automatik"
            << "1" << -1.0 << "Dieser Sollwert entspricht bereits dem aktuellen Ist-Wert.";
        // Without a setpoint name the click neither writes nor reports anything.
        QTest::newRow("no setpoint name: silent") << ""
                                                  << "2"
                                                  << "1" << -1.0 << "";
        QTest::newRow("name not in the catalogue")
            << "Kühlung"
            << "2"
            << "1" << -1.0
            << "Sendung nicht möglich: Den Sollwert \"Kühlung\" gibt es in der geladenen "
               "Steuerdatei nicht.";
        // In the row's own resolution: a tenths row takes and shows one decimal.
        QTest::newRow("actual value with decimals") << "Heizkreis-Sollwert"
                                                    << "22"
                                                    << "21,5" << 22.0 << "";
        // The unit after "21,5" is ignored and the comma is the decimal sign, so 21.5 is written.
        QTest::newRow("setpoint with a decimal") << "Heizkreis-Sollwert"
                                                 << "21,5 °C"
                                                 << "21" << 21.5 << "";
        // 21,5 against an actual value of 21,5 is equal, so nothing is sent.
        QTest::newRow("decimal setpoint already set")
            << "Heizkreis-Sollwert"
            << "21,5 °C"
            << "21,5" << -1.0 << "Dieser Sollwert entspricht bereits dem aktuellen Ist-Wert.";
        // On a tenths row, 21,5 and 21,0 differ, so 21.5 is sent.
        QTest::newRow("21,5 is not 21") << "Heizkreis-Sollwert"
                                        << "21,5"
                                        << "21,0" << 21.5 << "";
        // Two decimals exceed the one decimal a divisor of 10 allows, so nothing is sent.
        QTest::newRow("finer than the row")
            << "Heizkreis-Sollwert"
            << "21,55"
            << "21" << -1.0
            << "Sendung nicht möglich: Der Sollwert 21,55 passt nicht zu \"Heizkreis-Sollwert\" "
               "(21,55 hat mehr als 1 Nachkommastelle(n)).";
        // A point is not read as a decimal sign, and the number is not cut at the point either.
        QTest::newRow("decimal point is not cut to 21")
            << "Heizkreis-Sollwert"
            << "21.5"
            << "20" << -1.0
            << "Sendung nicht möglich: Der Sollwert 21.5 passt nicht zu \"Heizkreis-Sollwert\" "
               "(„21.5“ ist keine Zahl).";
        // BETR_MODUS has divisor 1, so any decimal is refused.
        QTest::newRow("decimal to a whole-number row")
            << "Betriebsmodus"
            << "1,5"
            << "1" << -1.0
            << "Sendung nicht möglich: Der Sollwert 1,5 passt nicht zu \"Betriebsmodus\" (1,5 hat "
               "Nachkommastellen, das Register nimmt nur ganze Zahlen).";
        // With an empty actual value nothing is compared and nothing is written.
        QTest::newRow("no actual value yet")
            << "Betriebsmodus"
            << "2"
            << "" << -1.0
            << "Sendung nicht möglich: Für \"Betriebsmodus\" liegt noch kein Ist-Wert vor.";
    }
    // The row's actual value is set first, then slot 4 is filled and clicked with polling running.
    // This lets the test see whether the poll interval changes.
    void clickSendsOrSaysWhyNot() {
        QFETCH(QString, name);
        QFETCH(QString, sollwert);
        QFETCH(QString, istWert);
        QFETCH(double, gesendet);
        QFETCH(QString, meldung);
        TAufbau a;
        for (TSollwertZeile& z : a.zeilen)
            if (z.bezeichnung == name)
                z.istWert = istWert;
        // The stored index points elsewhere: the name decides.
        a.belege(4, "Knopf", 2, name, sollwert);
        a.poll.start();
        a.klick(4);
        // The message list must match exactly: empty when no message is expected, otherwise that
        // single message.
        QCOMPARE(a.meldungen.meldungen, meldung.isEmpty() ? QStringList() : QStringList{meldung});
        // On a refusal, nothing is written, the button keeps its idle colour and the poll interval
        // stays at 5000.
        if (gesendet < 0) {
            QVERIFY(a.schreiber->schreibvorgänge.isEmpty());
            QCOMPARE(a.knopfFarbe(4), TDirektsteuerungBildschirm::farbeLeerlauf());
            QCOMPARE(a.poll.interval(), 5000);
            return;
        }
        // On a send, exactly one write of the parsed value happens, the button turns to the
        // sending colour, polling speeds up to 2000 and the send timer runs.
        QCOMPARE(a.schreiber->schreibvorgänge.size(), 1);
        QCOMPARE(a.schreiber->schreibvorgänge[0].second, gesendet);
        QCOMPARE(a.knopfFarbe(4), TDirektsteuerungBildschirm::farbeSendend());
        QCOMPARE(a.poll.interval(), 2000);
        QVERIFY(a.poll.isActive());
        QVERIFY(a.sendung.isActive());
        // This stands in for the send timeout. The button turns to the sent colour, polling
        // returns to 5000 and the undo panel appears.
        a.s->TimerDirBtnSendungTimer();
        QCOMPARE(a.knopfFarbe(4), TDirektsteuerungBildschirm::farbeGesendet());
        QCOMPARE(a.poll.interval(), 5000);
        QVERIFY(a.s->pnlDirBtnRückgängig->isVisible());
    }

    // A second click while the first send is pending sets the first button back to idle and takes
    // over. After the timeout only the second button shows as sent, and it becomes the undo source
    // (alteBtnNr 1).
    void secondButtonWithinFourSecondsTakesOver() {
        TAufbau a;
        a.belege(0, "Heizen", 2, "Betriebsmodus", "2 Heizen");
        a.belege(1, "Aus", 2, "Betriebsmodus", "0 Aus");
        a.klick(0);
        QCOMPARE(a.knopfFarbe(0), TDirektsteuerungBildschirm::farbeSendend());
        a.klick(1);
        QCOMPARE(a.knopfFarbe(0), TDirektsteuerungBildschirm::farbeLeerlauf());
        QCOMPARE(a.knopfFarbe(1), TDirektsteuerungBildschirm::farbeSendend());
        a.s->TimerDirBtnSendungTimer();
        QCOMPARE(a.knopfFarbe(0), TDirektsteuerungBildschirm::farbeLeerlauf());
        QCOMPARE(a.knopfFarbe(1), TDirektsteuerungBildschirm::farbeGesendet());
        QCOMPARE(a.s->alteBtnNr, 1);
    }

    void undoSendsTheOldValueOnlyWhenItDiffers() {
        TAufbau a;
        a.belege(0, "Heizen", 2, "Betriebsmodus", "2 Heizen");
        a.klick(0);
        a.s->TimerDirBtnSendungTimer();
        // The undo tooltip carries the actual value from before the send, "1".
        QCOMPARE(a.s->pnlDirBtnRückgängig->toolTip(), QStringLiteral("Alten Wert Senden:\r\n1"));
        // Hovering the undo panel shows the old name and value in the definition area.
        a.s->pnlDirBtnRückgängigMouseEnter();
        QCOMPARE(a.s->comBoxSollwertBez->currentText(), QStringLiteral("Betriebsmodus"));
        QCOMPARE(a.s->comBoxSollwert->currentText(), QStringLiteral("1"));
        a.s->pnlDirBtnRückgängigMouseLeave();

        // The device now holds the sent value 2, so undo differs from it and writes BETR_MODUS
        // 1.0, hides the panel and sets the button back to idle.
        a.zeilen[0].istWert = QStringLiteral("2");
        a.s->pnlDirBtnRückgängigClick();
        QCOMPARE(a.schreiber->schreibvorgänge.last(), qMakePair(QStringLiteral("BETR_MODUS"), 1.0));
        QVERIFY(!a.s->pnlDirBtnRückgängig->isVisible());
        QCOMPARE(a.knopfFarbe(0), TDirektsteuerungBildschirm::farbeLeerlauf());

        // The device already holds the old value: nothing sent, the panel still goes.
        a.klick(0);
        a.s->TimerDirBtnSendungTimer();
        const qsizetype vorher = a.schreiber->schreibvorgänge.size();
        // Now the actual value already equals the old value: undo writes nothing but still hides
        // the panel.
        a.zeilen[0].istWert = QStringLiteral("1");
        a.s->pnlDirBtnRückgängigClick();
        QCOMPARE(a.schreiber->schreibvorgänge.size(), vorher);
        QVERIFY(!a.s->pnlDirBtnRückgängig->isVisible());
    }

    void failedWriteOffersNoUndoAndKeepsPollingAsItWas_data() {
        QTest::addColumn<bool>("pollAn");
        QTest::newRow("polling on") << true;
        QTest::newRow("polling off stays off") << false;
    }
    // The recording writer restarts polling on failure. Expecting polling to stay off when it was
    // off therefore shows that the screen restores the previous running state after a refused
    // write.
    void failedWriteOffersNoUndoAndKeepsPollingAsItWas() {
        QFETCH(bool, pollAn);
        TAufbau a;
        if (pollAn)
            a.poll.start();
        a.schreiber->gelingt = false;
        a.belege(0, "Heizen", 2, "Betriebsmodus", "2 Heizen");
        a.klick(0);
        QCOMPARE(a.meldungen.meldungen, QStringList{"Write Fehler: abgelehnt"});
        QCOMPARE(a.knopfFarbe(0), TDirektsteuerungBildschirm::farbeLeerlauf());
        QVERIFY(!a.sendung.isActive());
        QCOMPARE(a.poll.interval(), 5000);
        QCOMPARE(a.poll.isActive(), pollAn);
        // alteBtnNr stays -1, so a later timeout offers no undo.
        QCOMPARE(a.s->alteBtnNr, -1);
        a.s->TimerDirBtnSendungTimer();
        QVERIFY(!a.s->pnlDirBtnRückgängig->isVisible());
    }

    // Entering edit mode ticks the caption option. A short click then opens the button's edit
    // field in place of its label. After the release, no long-press timer is left running and
    // nothing is written.
    void shortClickInEditModeOpensTheButton() {
        TAufbau a;
        a.belege(2, "Heizen", 3, "Heizkreis-Sollwert", "22");
        a.s->pnlDirBtnBearbeitungClick();
        QVERIFY(a.s->chBoxDirBtnAngabenÜbernehmen->isChecked());
        a.klick(2);
        QCOMPARE(a.s->DirBtnEdit, 2);
        QVERIFY(a.s->memDirButton[2]->isVisible());
        QVERIFY(!a.s->lblPnlDirBtn[2]->isVisible());
        QVERIFY(!a.moveBeginn.isActive());
        QCOMPARE(a.s->comBoxSollwertBez->currentText(), QStringLiteral("Heizkreis-Sollwert"));
        QCOMPARE(a.s->comBoxSollwert->currentText(), QStringLiteral("22"));
        QVERIFY(a.schreiber->schreibvorgänge.isEmpty());
    }

    // Choosing name index 2 and value index 4 appends both to the empty caption, one per line.
    // Leaving edit mode stores the index, the name, the value and the label text.
    void takingNameAndValueIntoTheCaption() {
        TAufbau a;
        a.s->pnlDirBtnBearbeitungClick();
        a.klick(0);
        a.s->comBoxSollwertBez->setCurrentIndex(2);
        // Each setCurrentIndex is followed by a call to its select handler.
        a.s->comBoxSollwertBezSelect();
        a.s->comBoxSollwert->setCurrentIndex(4);
        a.s->comBoxSollwertSelect();
        QCOMPARE(a.s->memDirButton[0]->toPlainText(), QStringLiteral("Betriebsmodus\n2 Heizen"));
        a.s->pnlDirektButtonsClick();
        const TDirBtnCombo& b = a.s->DirBtnCombo[0];
        QCOMPARE(b.indexSollwertBez, 2);
        QCOMPARE(b.SollwertBez, QStringLiteral("Betriebsmodus"));
        QCOMPARE(b.SollWert, QStringLiteral("2 Heizen"));
        QCOMPARE(a.s->lblPnlDirBtn[0]->text(), QStringLiteral("Betriebsmodus\n2 Heizen"));
    }

    // The caption already has three lines, so choosing "1 Automatik" reports that it is too full
    // and leaves the caption unchanged, yet the value is still stored in the entry.
    void fullCaptionRefusesTheValue() {
        TAufbau a;
        a.belege(0, "A\nB\nC", 2, "Betriebsmodus", "");
        a.s->pnlDirBtnBearbeitungClick();
        a.klick(0);
        a.s->comBoxSollwert->setCurrentIndex(3);
        a.s->comBoxSollwertSelect();
        QCOMPARE(a.meldungen.meldungen,
                 QStringList{"Diese Angabe (1 Automatik) kann so nicht in das Bezeichnungsfeld des "
                             "Buttons übernommen werden, da es bereits zu voll ist.\r\nBitte das "
                             "Titel-Feld manuell editieren."});
        QCOMPARE(a.s->memDirButton[0]->toPlainText(), QStringLiteral("A\nB\nC"));
        QCOMPARE(a.s->DirBtnCombo[0].SollWert, QStringLiteral("1 Automatik"));
    }

    // The stored value follows every key: "1", then "12", backspace gives "1", and "3" gives "13".
    void typingFollowsEveryKeyStroke() {
        TAufbau a;
        a.belege(0, "X", 2, "Betriebsmodus", "");
        a.s->pnlDirBtnBearbeitungClick();
        a.klick(0);
        QLineEdit* feld = a.s->comBoxSollwert->lineEdit();
        feld->clear();
        QTest::keyClicks(feld, QStringLiteral("12"));
        QTest::keyClick(feld, Qt::Key_Backspace);
        QTest::keyClicks(feld, QStringLiteral("3"));
        QCOMPARE(a.s->DirBtnCombo[0].SollWert, QStringLiteral("13"));
    }

    // With "Sollwert-Angaben in Button übernehmen" ticked, a typed and confirmed value
    // joins the caption once, as a chosen one does.
    void typedValueGoesIntoTheCaption() {
        TAufbau a;
        a.belege(0, "Nacht", 3, "Heizkreis-Sollwert", "");
        a.s->pnlDirBtnBearbeitungClick();
        QVERIFY(a.s->chBoxDirBtnAngabenÜbernehmen->isChecked());
        a.klick(0);
        QLineEdit* feld = a.s->comBoxSollwert->lineEdit();
        feld->clear();
        QTest::keyClicks(feld, QStringLiteral("18,5"));
        // Return confirms the value and appends it to the caption on a new line.
        QTest::keyClick(feld, Qt::Key_Return);
        QCOMPARE(a.s->memDirButton[0]->toPlainText(), QStringLiteral("Nacht\n18,5"));
        emit feld->editingFinished(); // leaving the field afterwards adds nothing
        QCOMPARE(a.s->memDirButton[0]->toPlainText(), QStringLiteral("Nacht\n18,5"));
        QCOMPARE(a.s->DirBtnCombo[0].SollWert, QStringLiteral("18,5"));
    }

    // Cutting slot 4 and pasting into 10 moves the caption, index, name and value together. Slot 4
    // is left with an empty caption and name and index 1.
    void cutAndPasteMovesTheWholeButton() {
        TAufbau a;
        a.belege(4, "Nacht", 3, "Heizkreis-Sollwert", "18");
        a.s->pnlDirBtnBearbeitungClick();
        a.s->ButtonAusschneiden1Click(4);
        a.s->ButtonEinfuegen1Click(10);
        const TDirBtnCombo& neu = a.s->DirBtnCombo[10];
        QCOMPARE(a.s->lblPnlDirBtn[10]->text(), QStringLiteral("Nacht"));
        QCOMPARE(neu.indexSollwertBez, 3);
        QCOMPARE(neu.SollwertBez, QStringLiteral("Heizkreis-Sollwert"));
        QCOMPARE(neu.SollWert, QStringLiteral("18"));
        QCOMPARE(a.s->lblPnlDirBtn[4]->text(), QString());
        QCOMPARE(a.s->DirBtnCombo[4].indexSollwertBez, 1);
        QCOMPARE(a.s->DirBtnCombo[4].SollwertBez, QString());

        // The pasted button sends to the register it was made for.
        a.s->pnlDirBtnStatusAnzeigeClick();
        // An actual value of 21 differs from 18, so the send goes ahead.
        a.zeilen[1].istWert = QStringLiteral("21");
        a.klick(10);
        // value(0) returns an empty pair if nothing was written, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(a.schreiber->schreibvorgänge.value(0), qMakePair(QStringLiteral("SOLL_HK"), 18.0));
    }

    // In edit mode, a press starts moveBeginn. Firing its slot shows a floating copy carrying the
    // caption and starts checkMaus. Moves go to the source label, a checkMaus tick records the
    // button under the pointer, and the release swaps the two buttons' entries.
    void longPressDragsAButtonOntoAnother() {
        TAufbau a;
        a.belege(3, "Drei", 2, "Betriebsmodus", "2 Heizen");
        a.belege(9, "Neun", 3, "Heizkreis-Sollwert", "22");
        a.s->pnlDirBtnBearbeitungClick();
        QLabel* quelle = a.s->lblPnlDirBtn[3];
        const QPoint griff(20, 30);
        maus(quelle, QEvent::MouseButtonPress, quelle->mapToGlobal(griff));
        QVERIFY(a.moveBeginn.isActive());
        a.s->TimerButtonMoveBeginnTimer(); // 600 ms later, button still held
        QVERIFY(a.s->pnlDirBtnKopie()->isVisible());
        QCOMPARE(a.s->lblDirBtnKopie->text(), QStringLiteral("Drei"));
        QVERIFY(a.checkMaus.isActive());

        // The target is a point on button 9, offset from the grab point by (12, -7).
        const QPoint ziel = a.s->lblPnlDirBtn[9]->mapToGlobal(griff) + QPoint(12, -7);
        // One intermediate move halfway there, before the final position.
        maus(quelle, QEvent::MouseMove, (quelle->mapToGlobal(griff) + ziel) / 2);
        maus(quelle, QEvent::MouseMove, ziel);
        // Fires the mouse-check tick, which records button 9 as the one under the pointer.
        a.s->TimerCheckMouseUpAndPosTimer();
        QCOMPARE(a.s->PanelBerührungAlt, 9);
        maus(quelle, QEvent::MouseButtonRelease, ziel);

        QVERIFY(!a.s->pnlDirBtnKopie()->isVisible());
        QVERIFY(!a.checkMaus.isActive());
        QCOMPARE(a.s->lblPnlDirBtn[3]->text(), QStringLiteral("Neun"));
        QCOMPARE(a.s->lblPnlDirBtn[9]->text(), QStringLiteral("Drei"));
        QCOMPARE(a.s->DirBtnCombo[3].SollwertBez, QStringLiteral("Heizkreis-Sollwert"));
        QCOMPARE(a.s->DirBtnCombo[9].SollWert, QStringLiteral("2 Heizen"));
        QCOMPARE(a.s->DirBtnCombo[9].indexSollwertBez, 2);
        // The definition area shows button 3's new setpoint; the release opened nothing.
        QCOMPARE(a.s->comBoxSollwertBez->currentText(), QStringLiteral("Heizkreis-Sollwert"));
        QCOMPARE(a.s->comBoxSollwert->currentText(), QStringLiteral("22"));
        // The release after the drag leaves no button open for editing (DirBtnEdit -1).
        QCOMPARE(a.s->DirBtnEdit, -1);
    }

    // Releasing over a row title panel hides the copy and leaves the source button unchanged.
    void dragReleasedOverNoButtonChangesNothing() {
        TAufbau a;
        a.belege(3, "Drei", 2, "Betriebsmodus", "2 Heizen");
        a.s->pnlDirBtnBearbeitungClick();
        QLabel* quelle = a.s->lblPnlDirBtn[3];
        maus(quelle, QEvent::MouseButtonPress, quelle->mapToGlobal(QPoint(5, 5)));
        a.s->TimerButtonMoveBeginnTimer();
        const QPoint daneben = a.s->pnlDirBtnReihenTitel[2]->mapToGlobal(QPoint(5, 5));
        maus(quelle, QEvent::MouseMove, daneben);
        maus(quelle, QEvent::MouseButtonRelease, daneben);
        QVERIFY(!a.s->pnlDirBtnKopie()->isVisible());
        QCOMPARE(a.s->lblPnlDirBtn[3]->text(), QStringLiteral("Drei"));
        QCOMPARE(a.s->DirBtnCombo[3].SollWert, QStringLiteral("2 Heizen"));
    }

    // Saving while in edit mode leaves edit mode and keeps polling running. The proposed folder is
    // the program folder and the proposed name is kPrefix + "Buttons.csv".
    void saveThenLoadGivesTheSameButtons() {
        TAufbau a;
        a.belege(0, "Nacht-\nabsenkung", 3, "Heizkreis-Sollwert", "18; kalt");
        a.belege(29, "Aus", 2, "Betriebsmodus", "0 Aus");
        a.s->memDirBtnReihenTitel[1]->setPlainText(QStringLiteral("Warmwasser"));
        // ResetAlleDirBtnTitel brings the edited row title into the label, which is what gets
        // saved.
        a.s->ResetAlleDirBtnTitel();
        a.s->pnlDirBtnBearbeitungClick();
        a.dialoge.antwort = a.ordner.filePath("gesichert.csv");
        a.poll.start();
        a.s->pnlDirektButtonsSpeichernClick();
        QCOMPARE(a.dialoge.letzterOrdner, a.ordner.path());
        QCOMPARE(a.dialoge.letzterVorschlag, kPrefix + QStringLiteral("Buttons.csv"));
        QVERIFY(!a.s->DirBtnBearbeitung);
        QVERIFY(a.poll.isActive());
        QCOMPARE(a.meldungen.meldungen.last(),
                 QStringLiteral("Button-Belegung in Datei gespeichert: ") + a.dialoge.antwort);
        QFile f(a.dialoge.antwort);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> zeilen = f.readAll().split('\n');
        QCOMPARE(zeilen.value(0), QByteArray("Reihen-Titel;||;|Warmwasser|;||;||;||\r"));
        // The semicolon inside "18; kalt" is dropped from the value so it cannot split the field.
        QCOMPARE(zeilen.value(2), QByteArray("0;Nacht-|absenkung;3;Heizkreis-Sollwert;18 kalt\r"));

        // A second screen with its own folder. Clearing DirButtonsAutomatischLaden matches the
        // state after a first showing.
        TAufbau b;
        b.s->DirButtonsAutomatischLaden = false;
        b.dialoge.antwort = a.dialoge.antwort;
        b.s->pnlDirektButtonsWiederherstellenClick();
        QCOMPARE(b.s->lblPnlDirBtn[0]->text(), QStringLiteral("Nacht-\nabsenkung"));
        QCOMPARE(b.s->DirBtnCombo[0].SollWert, QStringLiteral("18 kalt"));
        QCOMPARE(b.s->DirBtnCombo[29].SollwertBez, QStringLiteral("Betriebsmodus"));
        QCOMPARE(b.s->lblDirBtnReihenTitel[1]->text(), a.s->lblDirBtnReihenTitel[1]->text());
        // All 30 indices match, unset slots included.
        for (int i = 0; i < 30; ++i)
            QCOMPARE(b.s->DirBtnCombo[i].indexSollwertBez, a.s->DirBtnCombo[i].indexSollwertBez);
    }

    // The file is written with TButtonDatei::speichern, for which the test expects an empty error
    // text. The first showing then loads it from the program folder without a message and clears
    // the auto-load flag.
    void firstShowingLoadsTheDevicesFileFromTheProgramFolder() {
        TAufbau a;
        TButtonBelegung belegung;
        belegung.titel[0] = QStringLiteral("\nT");
        belegung.buttons[5] = {QStringLiteral("WW jetzt"), 4, QStringLiteral("Warmwasser-Sollwert"),
                               QStringLiteral("55")};
        QCOMPARE(TButtonDatei::speichern(a.ordner.filePath(kPrefix + "Buttons.csv"), belegung),
                 QString());
        a.s->BildschirmDirektsteuerungZeigen();
        QVERIFY(!a.s->DirButtonsAutomatischLaden);
        QCOMPARE(a.s->lblPnlDirBtn[5]->text(), QStringLiteral("WW jetzt"));
        QCOMPARE(a.s->DirBtnCombo[5].SollwertBez, QStringLiteral("Warmwasser-Sollwert"));
        QCOMPARE(a.s->lblDirBtnReihenTitel[0]->text(), QStringLiteral("\nT"));
        QVERIFY(a.meldungen.meldungen.isEmpty());
    }

    void shortFileStopsWithAMessageAndPollingGoesOn() {
        TAufbau a;
        QFile f(a.ordner.filePath(kPrefix + "Buttons.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Reihen-Titel;a;b;c;d;e\r\nkopf\r\n0;Eins;2;Betriebsmodus;1\r\n1;Zwei;2\r\n");
        f.close();
        a.poll.start();
        a.s->BildschirmDirektsteuerungZeigen();
        QCOMPARE(a.meldungen.meldungen.size(), 1);
        QVERIFY(a.meldungen.meldungen[0].contains(QStringLiteral("Zeile 4")));
        QCOMPARE(a.s->lblPnlDirBtn[0]->text(), QStringLiteral("Eins"));
        QCOMPARE(a.s->DirBtnCombo[0].SollwertBez, QStringLiteral("Betriebsmodus"));
        QCOMPARE(a.s->DirBtnCombo[1].SollwertBez, QString());
        QVERIFY(a.poll.isActive());
    }

    // The file that was read is all the grid shows: an old caption would stand for no
    // setpoint, and the green mark of the last send would sit on an emptied button.
    void partialLoadShowsWhatWasReadAndNothingElse() {
        // Button 1 is sent first so it carries the sent colour. Loading the short file by clicking
        // the restore panel must then empty it, reset its colour, clear SendeBtnNr and hide the
        // undo panel.
        TAufbau a;
        a.belege(0, "Heizen", 2, "Betriebsmodus", "2 Heizen");
        a.belege(1, "Alt", 2, "Betriebsmodus", "0 Aus");
        a.klick(1);
        a.s->TimerDirBtnSendungTimer();
        QCOMPARE(a.knopfFarbe(1), TDirektsteuerungBildschirm::farbeGesendet());
        QFile f(a.ordner.filePath("kurz.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Reihen-Titel;a;b;c;d;e\r\nkopf\r\n0;Eins;2;Betriebsmodus;1\r\n1;Zwei;2\r\n");
        f.close();
        a.s->DirButtonsAutomatischLaden = false;
        a.dialoge.antwort = f.fileName();
        // A real click on the restore panel covers its click handling, not only the slot.
        QTest::mouseClick(a.s->pnlDirektButtonsWiederherstellen, Qt::LeftButton);
        QCOMPARE(a.s->lblPnlDirBtn[0]->text(), QStringLiteral("Eins"));
        QCOMPARE(a.s->lblPnlDirBtn[1]->text(), QString());
        QCOMPARE(a.s->DirBtnCombo[1].SollwertBez, QString());
        QCOMPARE(a.knopfFarbe(1), TDirektsteuerungBildschirm::farbeLeerlauf());
        QCOMPARE(a.s->SendeBtnNr, -1);
        QVERIFY(!a.s->pnlDirBtnRückgängig->isVisible());
    }

    // A double click through the window is one send: press, release, press (with the
    // double-click event) and release write once.
    void doubleClickWritesOnce() {
        // The double click goes through the window handle, so the window sees press, release,
        // double-click press and release. The childAt check makes sure the point really lands on
        // label 3.
        TAufbau a;
        a.belege(3, "Heizen", 2, "Betriebsmodus", "2 Heizen");
        QWidget* fenster = a.s->window();
        const QPoint mitte =
            a.s->lblPnlDirBtn[3]->mapTo(fenster, a.s->lblPnlDirBtn[3]->rect().center());
        QCOMPARE(fenster->childAt(mitte), a.s->lblPnlDirBtn[3]);
        QTest::mouseDClick(fenster->windowHandle(), Qt::LeftButton, {}, mitte);
        QCOMPARE(a.schreiber->schreibvorgänge.size(), 1);
        QCOMPARE(a.schreiber->schreibvorgänge[0], qMakePair(QStringLiteral("BETR_MODUS"), 2.0));
        // A later single click is a click again.
        a.zeilen[0].istWert = QStringLiteral("2");
        a.belege(4, "Aus", 2, "Betriebsmodus", "0 Aus");
        QTest::mouseClick(
            fenster->windowHandle(), Qt::LeftButton, {},
            a.s->lblPnlDirBtn[4]->mapTo(fenster, a.s->lblPnlDirBtn[4]->rect().center()));
        QCOMPARE(a.schreiber->schreibvorgänge.size(), 2);
    }

    // Restoring with antwort left at its default must keep button 0's stored entry and caption.
    void cancelledLoadChangesNothing() {
        TAufbau a;
        a.s->DirButtonsAutomatischLaden = false;
        a.belege(0, "Heizen", 2, "Betriebsmodus", "2");
        a.s->pnlDirektButtonsWiederherstellenClick();
        QCOMPARE(a.s->DirBtnCombo[0].SollwertBez, QStringLiteral("Betriebsmodus"));
        QCOMPARE(a.s->lblPnlDirBtn[0]->text(), QStringLiteral("Heizen"));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDirektsteuerung)
#include "tst_direktsteuerung.moc"
