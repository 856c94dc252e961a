/*
 * Tests of the main window TForm1 without a device: QtTest calls init before and cleanup after
 * each test function, so each one gets a new window on the same temporary folder, with
 * TTestMeldungen collecting messages instead of showing boxes. The functions check the start
 * state, the red and green display of the three connection steps, the refusal of the measurement
 * and diagram screens until all three steps are done, the clock labels, zooming with Alt and the
 * arrows, Escape on the long hint, immediate painting of the wait window, scrolling of the row
 * box, the tab order and the German texts of Qt's own dialogs. Several tests set the step flags in
 * zustand() directly instead of reading a file or connecting.
 */
#include "app/ui/TForm1.h"
#include "app/ui/TfrmMeldungsfenster.h"
#include "common/TTestMeldungen.h"
#include "common/core/VelmorVersion.h"
#include "common/ui/QtUebersetzung.h"
#include "common/ui/THintForm.h"
#include "common/ui/TVerbindungsBildschirm.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "measure/ui/TAufzeichnungsAuswahl.h"
#include "measure/ui/TMesswerteBildschirm.h"
#include "quickbuttons/ui/TDirektsteuerungBildschirm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent>
#include <QtTest>
#include <thread>

using Art = TForm1::TBildschirmArt;
// Needed so that TBildschirmArt can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TForm1::TBildschirmArt)

class TestTForm1 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void start();
    void statusAnzeigen_data();
    void statusAnzeigen();
    void verweigertOhneDreiSchritte_data();
    void verweigertOhneDreiSchritte();
    void diagrammMenueOhneDreiSchritte();
    void uhrAufAllenDreiBildschirmen();
    void altLinksDreimalZoomt();
    void escapeSchliesstLangenHinweis();
    void warteFensterIstSofortGemalt();
    void zeilenBoxRolltInBeideRichtungen();
    void tabFolgeDesVerbindungsBildschirms();
    void qtDialogeSprechenDeutsch();

private:
    // Like a real key press: to the control that has the focus, or the window itself.
    void taste(Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        // With no focus widget, or focus in another window such as the wait window, the key goes
        // to the main window itself.
        QWidget* fokus = QApplication::focusWidget();
        QTest::keyClick(fokus && fokus->window() == FForm ? fokus : FForm, key, mod);
    }

    // A member of the test object, so every test function of this run shares one folder.
    QTemporaryDir FOrdner;
    TTestMeldungen FMeldungen;
    // Created in init and deleted in cleanup; between test functions it is null.
    TForm1* FForm = nullptr;
};

void TestTForm1::init() {
    // Messages and queued answers from the previous test function are dropped, so counts such as
    // meldungen.size() start at zero.
    FMeldungen = TTestMeldungen();
    FForm = new TForm1(FOrdner.path(), &FMeldungen);
}

void TestTForm1::cleanup() {
    delete FForm;
    FForm = nullptr;
}

void TestTForm1::start() {
    // The title carries the version in parentheses.
    QCOMPARE(FForm->windowTitle(), QString("Velmor (2.1)"));
    QCOMPARE(FForm->aktuellerBildschirm(), Art::Verbindung);
    QCOMPARE(FForm->lblÜberschrift()->text(), QString("Grundeinstellungen zur Verbindung"));
    QCOMPARE(FForm->statusPanel(0)->text(), QString("Bereit"));
    QCOMPARE(FForm->verbindung()->lblStatusMeldungen->text(), QString("Keine Fehlermeldungen"));
    QVERIFY(FForm->client());
    QVERIFY(FForm->zustand().modBusWarteMeldung);
    // Data files are found beside the program, not in the current directory.
    QCOMPARE(FForm->bedienungshinweisePfad(),
             QDir(FOrdner.path()).filePath("Velmor Bedienungshinweise.pdf"));
    // Nothing was done yet: every step shows red.
    TVerbindungsBildschirm* v = FForm->verbindung();
    QCOMPARE(v->lblExcelEinlesen->text(), QString("Steuerdatei einlesen"));
    QVERIFY(!v->LedExcelRot->isHidden());
    QVERIFY(!v->LedVerbindungRot->isHidden());
    QVERIFY(!v->LedDatenAbrufRot->isHidden());
}

void TestTForm1::statusAnzeigen_data() {
    QTest::addColumn<int>("schritt");
    QTest::addColumn<bool>("erledigt");
    QTest::addColumn<QString>("text");
    QTest::newRow("file read") << 1 << true << "Steuerdatei eingelesen";
    QTest::newRow("file not read") << 1 << false << "Steuerdatei einlesen";
    QTest::newRow("connected") << 2 << true << "Verbindung hergestellt";
    QTest::newRow("not connected") << 2 << false << "Verbinden mit Gerät";
    QTest::newRow("polling") << 3 << true << "Datenabruf gestartet";
    QTest::newRow("not polling") << 3 << false << "Datenabruf starten";
}

void TestTForm1::statusAnzeigen() {
    QFETCH(int, schritt);
    QFETCH(bool, erledigt);
    QFETCH(QString, text);
    TVerbindungsBildschirm* v = FForm->verbindung();
    // One row per step binds its "done" and "not done" display methods to the button, label and
    // both lamps they change.
    struct TSchritt {
        void (TVerbindungsBildschirm::*ja)();
        void (TVerbindungsBildschirm::*nein)();
        TKlickPanel* knopf;
        QLabel* label;
        TLampe* grün;
        TLampe* rot;
    };
    const TSchritt schritte[] = {
        {&TVerbindungsBildschirm::anzeigeExcelEingelesen,
         &TVerbindungsBildschirm::anzeigeExcelNichtEingelesen, v->pnlExcelEinlesen,
         v->lblExcelEinlesen, v->LedExcelGrün, v->LedExcelRot},
        {&TVerbindungsBildschirm::AnzeigeVerbindung,
         &TVerbindungsBildschirm::AnzeigeKeineVerbindung, v->pnlVerbindenMitGerät,
         v->LblVerbindenMitGerät, v->LedVerbindungGrün, v->LedVerbindungRot},
        {&TVerbindungsBildschirm::AnzeigeDatenAbruf, &TVerbindungsBildschirm::AnzeigeKeinDatenAbruf,
         v->pnlGeräteWerteAbrufen, v->LblGeräteWerteAbrufen, v->LedDatenAbrufGrün,
         v->LedDatenAbrufRot},
    };
    // schritt runs from 1 to 3, the array from 0 to 2.
    const TSchritt& s = schritte[schritt - 1];
    // From "done" back to "not done" as well: the red lamp then covers the green one.
    (v->*s.ja)();
    if (!erledigt)
        (v->*s.nein)();
    QCOMPARE(s.label->text(), text);
    // A done step colours its button light green, an open one grey-red.
    QCOMPARE(s.knopf->farbe(), erledigt ? FForm->farben().clHellGrün : FForm->farben().clGrauRot);
    QCOMPARE(s.rot->isHidden(), erledigt);
    QVERIFY(!s.grün->isHidden());
    if (!erledigt)
        QVERIFY(s.knopf->parentWidget()->children().indexOf(s.rot) >
                s.knopf->parentWidget()->children().indexOf(s.grün));
}

void TestTForm1::verweigertOhneDreiSchritte_data() {
    QTest::addColumn<Art>("ziel");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("verbunden");
    QTest::addColumn<bool>("gelesen");
    QTest::addColumn<bool>("perLeiste");
    QTest::newRow("measurement, nothing done")
        << Art::Messwerte << false << false << false << false;
    QTest::newRow("measurement, file only") << Art::Messwerte << true << false << false << false;
    QTest::newRow("measurement, no pass yet") << Art::Messwerte << true << true << false << false;
    QTest::newRow("measurement via blue strip") << Art::Messwerte << true << true << false << true;
    QTest::newRow("diagram, not connected") << Art::Diagramme << true << false << true << false;
    QTest::newRow("diagram via orange strip") << Art::Diagramme << false << false << false << true;
    QTest::newRow("measurement, all done") << Art::Messwerte << true << true << true << false;
    QTest::newRow("diagram, all done") << Art::Diagramme << true << true << true << true;
}

void TestTForm1::verweigertOhneDreiSchritte() {
    QFETCH(Art, ziel);
    QFETCH(bool, excel);
    QFETCH(bool, verbunden);
    QFETCH(bool, gelesen);
    QFETCH(bool, perLeiste);
    // Start from a screen that has both strips.
    FForm->BildschirmDirektsteuerungZeigen();
    FForm->zustand().excelGelesen = excel;
    FForm->zustand().Verbunden = verbunden;
    FForm->zustand().lesenGestartet = gelesen;
    // The diagram also needs a row chosen for recording.
    FForm->aufzeichnungsAuswahl()->AnzAktiveCheckBox = 1;
    // Only all three flags together allow the change; each data row leaves out one combination or
    // more.
    const bool erlaubt = excel && verbunden && gelesen;

    if (perLeiste) {
        TDirektsteuerungBildschirm* d = FForm->direktsteuerung();
        // A strip click returns nothing, so only its effects on screen and messages are checked
        // below.
        QTest::mouseClick(ziel == Art::Messwerte ? d->messwerteLeiste() : d->diagrammLeiste(),
                          Qt::LeftButton);
    } else if (ziel == Art::Messwerte) {
        QCOMPARE(FForm->MesswerteBildschirm_Zeigen(), erlaubt);
    } else {
        QCOMPARE(FForm->DiagrammeBildschirmZeigen(), erlaubt);
    }

    if (erlaubt) {
        QVERIFY(FMeldungen.meldungen.isEmpty());
        QCOMPARE(FForm->aktuellerBildschirm(), ziel);
    } else {
        // The exact text with '\r' line breaks, so any change to the wording fails here.
        QCOMPARE(FMeldungen.meldungen,
                 QStringList("Zuvor muss\r1. die Excel-Tabell eingelesen werden,\r2. die "
                             "Verbindung mit der Steuereinheit der Wärmepumpe hergestellt "
                             "und\r3. die Modbus-Werte der Wärmepumpe eingelesen werden."));
        // A refusal leaves the start screen and its heading in place.
        QCOMPARE(FForm->aktuellerBildschirm(), Art::Direktsteuerung);
        QVERIFY(!FForm->direktsteuerung()->isHidden());
        QCOMPARE(FForm->lblÜberschrift()->text(), QString("One-Click-Direktsteuerung"));
    }
    // Only a shown measurement screen starts polling.
    QCOMPARE(FForm->timer().TimerPoll->isActive(), erlaubt && ziel == Art::Messwerte);
    // The diagram's timers rest on every other screen: the mouse-speed sampler (until the
    // mouse enters a paint box) and the scroll repair.
    QVERIFY(!FForm->timer().TimerMausBewegung->isActive());
    // The timers are started by hand so that changing to the connection screen is shown to stop
    // them; TimerScroll may be null and is then skipped.
    FForm->timer().TimerMausBewegung->start();
    if (FForm->timer().TimerScroll)
        FForm->timer().TimerScroll->start();
    FForm->zeigeVerbindungsBildschirm();
    QVERIFY(!FForm->timer().TimerMausBewegung->isActive());
    QVERIFY(!FForm->timer().TimerScroll || !FForm->timer().TimerScroll->isActive());
}

// The menu opens the diagram when the three steps are not (or no longer) done; the orange
// strips still refuse.
void TestTForm1::diagrammMenueOhneDreiSchritte() {
    FForm->BildschirmDirektsteuerungZeigen();
    FForm->aufzeichnungsAuswahl()->AnzAktiveCheckBox = 1;
    QTest::mouseClick(FForm->direktsteuerung()->diagrammLeiste(), Qt::LeftButton);
    QCOMPARE(FForm->aktuellerBildschirm(), Art::Direktsteuerung);
    // The refused strip click produced the one message; the menu action adds none.
    QCOMPARE(FMeldungen.meldungen.size(), 1);
    auto* menue = FForm->findChild<QAction*>(QStringLiteral("Diagramme1"));
    QVERIFY(menue);
    menue->trigger();
    QCOMPARE(FForm->aktuellerBildschirm(), Art::Diagramme);
    QCOMPARE(FMeldungen.meldungen.size(), 1);
}

// Date and time stand on the measurement, direct-control and order screens.
void TestTForm1::uhrAufAllenDreiBildschirmen() {
    // Waiting over one second guarantees at least one clock update before the labels are read.
    QTest::qWait(1200); // one tick of the clock
    const QLocale de(QLocale::German, QLocale::Germany);
    // The full German weekday name, then day.month.year with two-digit day and month.
    const QString heute = de.toString(QDate::currentDate(), QStringLiteral("dddd, dd.MM.yyyy"));
    // The suffixes name the label pairs on the three screens; only suffix 1 is then tied to the
    // measurement screen.
    for (const char* n : {"1", "3", "4"}) {
        auto* datum = FForm->findChild<QLabel*>(QStringLiteral("lblDatum") + QLatin1String(n));
        auto* zeit = FForm->findChild<QLabel*>(QStringLiteral("lblUhrzeit") + QLatin1String(n));
        QVERIFY2(datum && zeit, n);
        QCOMPARE(datum->text(), heute);
        QVERIFY2(QTime::fromString(zeit->text(), QStringLiteral("hh:mm:ss")).isValid(),
                 qPrintable(zeit->text()));
    }
    QVERIFY(FForm->findChild<QLabel*>(QStringLiteral("lblDatum1"))->parentWidget() ==
            FForm->messwerte());
}

void TestTForm1::altLinksDreimalZoomt() {
    FForm->show();
    QApplication::setActiveWindow(FForm);
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    TAppZustand& z = FForm->zustand();
    // The three steps count as done without a file or device, so the diagram may open.
    z.excelGelesen = z.Verbunden = z.lesenGestartet = true;
    FForm->aufzeichnungsAuswahl()->AnzAktiveCheckBox = 1;
    QVERIFY(FForm->DiagrammeBildschirmZeigen());
    // Started so the check after the zoom keys shows the handler left it running.
    FForm->timer().TimerPoll->start();
    QSignalSpy angepasst(FForm->diagramme(), &TDiagrammBildschirm::zoomGeaendert);
    // Opening selects "Mittel", which depends on the screen width.
    const double z0 = FForm->diagramme()->XZoom;

    for (int i = 0; i < 3; ++i)
        taste(Qt::Key_Left, Qt::AltModifier);
    // The expected factors mean each Alt+Left multiplies XZoom by 1.1 (1.1³ = 1.331) and Alt+Right
    // divides by 1.1, giving 1.21; qFuzzyCompare absorbs rounding.
    QVERIFY(qFuzzyCompare(FForm->diagramme()->XZoom, z0 * 1.331));
    // One zoomGeaendert signal per key press.
    QCOMPARE(angepasst.size(), 3);
    // The key handler pauses the poll timer only while it runs.
    QVERIFY(FForm->timer().TimerPoll->isActive());

    taste(Qt::Key_Right, Qt::AltModifier);
    QVERIFY(qFuzzyCompare(FForm->diagramme()->XZoom, z0 * 1.21));
    // Without Alt the arrows scroll instead of zooming.
    taste(Qt::Key_Left);
    QVERIFY(qFuzzyCompare(FForm->diagramme()->XZoom, z0 * 1.21));
}

void TestTForm1::escapeSchliesstLangenHinweis() {
    FForm->show();
    QApplication::setActiveWindow(FForm);
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    FForm->ShowLongHint("Bemerkung", 20, 50);
    QVERIFY(FForm->langerHinweis()->istOffen());
    // Sent through taste, so it reaches whatever widget has focus, as a real press would.
    taste(Qt::Key_Escape);
    QVERIFY(!FForm->langerHinweis()->istOffen());
}

// The first pass blocks the UI thread right after the wait window is shown: it must be
// mapped and painted with its text before zeigeWarteMeldung returns.
void TestTForm1::warteFensterIstSofortGemalt() {
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
    FForm->zeigeWarteMeldung(QStringLiteral("Der Abruf der Geräte-Messwerte wird gestartet."));
    auto* fenster = FForm->findChild<TfrmMeldungsfenster*>(QStringLiteral("frmMeldungsfenster"));
    QVERIFY(fenster);
    // No event loop from here on, as during the pass.
    QVERIFY(fenster->isVisible());
    QVERIFY(fenster->windowHandle() && fenster->windowHandle()->isExposed());
    QVERIFY(fenster->anzahlGemalt() > 0);
    QCOMPARE(fenster->Label()->text(),
             QStringLiteral("Der Abruf der Geräte-Messwerte wird gestartet."));
    // Closed here so the wait window is not left open for cleanup.
    FForm->schliesseWarteMeldung();
}

// A window smaller than the screen it was scaled for: the rows scroll both ways.
void TestTForm1::zeilenBoxRolltInBeideRichtungen() {
    TAppZustand& z = FForm->zustand();
    z.excelGelesen = z.Verbunden = z.lesenGestartet = true;
    QVERIFY(FForm->MesswerteBildschirm_Zeigen());
    // Leaving any maximised state lets resize take effect; half the content width forces a
    // horizontal scroll bar, and 300 pixels of height a vertical one.
    FForm->setWindowState(Qt::WindowNoState);
    FForm->resize(FForm->messwerte()->pnlScrollboxInhalt->width() / 2, 300);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
    QScrollArea* box = FForm->messwerte()->ScrollBox2;
    // The scroll range is set only after layout events, hence the retrying check.
    QTRY_VERIFY(box->horizontalScrollBar()->maximum() > 0);
    QVERIFY(box->verticalScrollBar()->isVisible());
    // The box itself fits into the window, so both bars can be reached.
    QVERIFY(box->mapTo(FForm, QPoint(box->width(), box->height())).x() <= FForm->width());
    QVERIFY(FForm->messwerte()->rect().contains(box->geometry()));
}

void TestTForm1::tabFolgeDesVerbindungsBildschirms() {
    FForm->show();
    QApplication::setActiveWindow(FForm);
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    TVerbindungsBildschirm* v = FForm->verbindung();
    // A valid file name, so leaving the field asks nothing.
    v->edtExcelDateiname->setText(QStringLiteral("/tmp/a.xlsx"));
    v->edtExcelDateiname->setFocus();
    // The tab stops that follow the file name field, in order.
    const QList<QWidget*> erwartet{v->imgSymbolDateiLaden,
                                   v->pnlExcelEinlesen,
                                   v->edtSlaveNr,
                                   v->comBoxGeräteName,
                                   v->edtIP,
                                   v->edtPort};
    for (QWidget* w : erwartet) {
        taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Three more stops lie between the port field and ChBoxGebündelt; the test does not name them.
    taste(Qt::Key_Tab);
    taste(Qt::Key_Tab);
    taste(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v->ChBoxGebündelt);
    taste(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v->pnlVerbindenMitGerät);
    taste(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v->pnlGeräteWerteAbrufen);
    // A step button is pressed with Space.
    QSignalSpy geklickt(v->pnlGeräteWerteAbrufen, &TKlickPanel::clicked);
    // Space on the focused step button emits clicked exactly once.
    taste(Qt::Key_Space);
    QCOMPARE(geklickt.count(), 1);
    // The step showed its wait window; the offscreen platform leaves the window inactive.
    QApplication::setActiveWindow(FForm);
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    taste(Qt::Key_Tab);
    // After the last step button, focus moves on to ChBoxAutomatischLaden.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->ChBoxAutomatischLaden));
}

void TestTForm1::qtDialogeSprechenDeutsch() {
    QObject besitzer;
    // besitzer is passed as the owner and lives only until this function returns.
    QVERIFY(Velmor::installiereQtUebersetzung(&besitzer));
    // "QFileDialog" and "QPlatformTheme" are contexts of Qt's own strings, so German results here
    // show Qt's translations were loaded.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
