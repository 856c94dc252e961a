// The recording journal as the operator meets it, against the simulator: a recording, the
// program closed and started again two hours later, the diagram comes back with the two
// hours as a gap; then a past day chosen from the Datei menu is shown and saved as a
// diagram file.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "common/core/TAppZustand.h"
#include "diagram/TTestUhr.h"
#include "diagram/core/TAufzeichnungsQuelle.h"
#include "diagram/core/TDiagrammGeometrie.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TJournal.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammDateien.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TJournalTagAnzeige.h"
#include "diagram/ui/TJournalTagDialog.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Velmor;

namespace {
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");

struct TStation {
    QTemporaryDir ordner;
    TSimProzess sim;
    TTestMeldungen meldungen;
    TTestUhr uhr;
    std::unique_ptr<TForm1> form;

    bool simStarten() {
        if (!sim.starte(QStringList{"--control-file", kBeispiel, "--speed", "0", "--set",
                                    "T_AUSSEN=-5,7", "--set", "T_VORLAUF=45"}))
            return false;
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(kBeispiel, sim.port()));
        return true;
    }
    void programmStarten() {
        form =
            std::make_unique<TForm1>(ordner.path(), &meldungen, nullptr, nullptr, QString(), &uhr);
        form->show();
    }
    void ankreuzen(const QString& kennung) {
        TMesszeilen& z = *form->messzeilen();
        for (qsizetype i = 1; i < qsizetype(z.dz.size()); ++i)
            if (z.dz[i].kennung == kennung && !z.dz[i].ChBox->isChecked())
                QTest::mouseClick(z.dz[i].ChBox, Qt::LeftButton, {},
                                  QPoint(6, z.dz[i].ChBox->height() / 2));
    }
    bool durchlauf() {
        QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
        form->verbindungsSchritte()->TimerPollTimer();
        return ende.wait(20000);
    }
    bool takt() {
        uhr.weiter(30'000);
        if (!durchlauf())
            return false;
        form->diagrammSteuerung()->TimerAufzeichnungTimer();
        return true;
    }
    TDiagrammManager& manager() { return *form->diagrammManager(); }
    // A click on a menu entry: the menu's title in the bar, then the entry in the menu.
    void menueEintrag(const QString& menue, const QString& eintrag) {
        QMenuBar* leiste = form->menuBar();
        QAction* titel = leiste->findChild<QAction*>(menue);
        QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(titel).center());
        QMenu* m = titel->menu();
        QTRY_VERIFY(m->isVisible());
        QAction* a = m->findChild<QAction*>(eintrag);
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
    }
};
} // namespace

class TestJournalUi : public QObject {
    Q_OBJECT
private slots:
    // A series read back with a gap: the line stops at the last point before the gap and
    // starts again at the first after it; nothing is drawn across.
    void gapIsDrawnAsAGap() {
        struct TLeereQuelle : TAufzeichnungsQuelle {
            int anzahlAusgewaehlt() const override { return 1; }
            QList<TAufzeichnungsZeile> ausgewaehlteZeilen() const override { return {}; }
            QList<TZeilenWert> aktuelleWerte() const override { return {}; }
        } quelle;
        TTestUhr uhr;
        TAppZustand zustand;
        TTestMeldungen meldungen;
        TDiagrammBildschirm bildschirm;
        TDiagrammManager manager(uhr, zustand.FAppClosing);
        TDiagrammSteuerung steuerung(bildschirm, manager, quelle, zustand, meldungen, uhr);
        manager.AddMessreihe("T_VORLAUF", "Vorlauf", "°C", "", 0x0000FF, false, 0, 100, 0);
        manager.StartAufzeichnung();
        uhr.weiter(60'000);
        // Twenty hours before now: eight hours of points, four hours off, eight hours.
        const double jetzt = manager.jetzt();
        std::vector<TMesspunkt> punkte;
        for (int m = 0; m <= 20 * 60; m += 1)
            if (m < 8 * 60 || m >= 12 * 60)
                punkte.push_back({jetzt - (20 * 60 - m) / 1440.0, 50});
        const double nachLuecke = jetzt - 8 * 60 / 1440.0;
        manager.reihe(0)->VoranStellen(punkte, {nachLuecke});
        bildschirm.PaintBoxDiagramm->setGeometry(0, 0, 2880,
                                                 TDiagrammGeometrie::BerechneGesamtHoehe(0));
        QImage bild(bildschirm.PaintBoxDiagramm->size(), QImage::Format_RGB32);
        {
            QPainter p(&bild);
            steuerung.zeichne(p);
        }
        const int y = TDiagrammGeometrie::BerechneYKoordinate(50, 0, 100);
        const auto rot = [&](double t) {
            const int x = TDiagrammGeometrie::BerechneXKoordinate(t, jetzt, 1.0);
            return bild.pixelColor(x, y) == QColor(Qt::red);
        };
        QVERIFY(rot(jetzt - 16 * 60 / 1440.0));
        QVERIFY(rot(jetzt - 4 * 60 / 1440.0));
        QVERIFY(!rot(jetzt - 10 * 60 / 1440.0)); // inside the gap
        QVERIFY(!rot(jetzt - 11 * 60 / 1440.0));
    }

    void restartBringsBackTheDiagramAndAPastDayCanBeShownAndSaved() {
        TStation s;
        QVERIFY(s.simStarten());
        s.programmStarten();
        QVERIFY(s.durchlauf());
        s.ankreuzen("T_AUSSEN");
        s.ankreuzen("T_VORLAUF");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        for (int i = 0; i < 4; ++i)
            QVERIFY(s.takt());
        const std::size_t vorher = s.manager().reihe(0)->Punkte().size();
        const double ersterPunkt = s.manager().reihe(0)->Punkte().front().Zeitpunkt;
        QVERIFY(vorher >= 4);
        s.form.reset(); // the program ends; the journal writes what it was given

        s.uhr.weiter(2 * 3'600'000);
        s.programmStarten();
        QVERIFY(s.durchlauf());
        s.ankreuzen("T_AUSSEN");
        s.ankreuzen("T_VORLAUF");
        QVERIFY(s.form->DiagrammeBildschirmZeigen());
        QTRY_VERIFY(s.manager().reihe(0)->Punkte().size() > vorher);
        QVERIFY(s.takt());
        const TMessreihe& r = *s.manager().reihe(1);
        QCOMPARE(r.Punkte().front().Wert, 45.0);
        QCOMPARE(r.Punkte().back().Wert, 45.0);
        // The first point after the two hours begins a new stretch.
        QCOMPARE(r.Abschnitte().size(), std::size_t(1));
        const auto gap = std::find_if(r.Punkte().begin(), r.Punkte().end(), [&](const auto& p) {
            return p.Zeitpunkt == r.Abschnitte().front();
        });
        QVERIFY(gap != r.Punkte().begin() && gap != r.Punkte().end());
        QVERIFY(tageszahlInMs(gap->Zeitpunkt) - tageszahlInMs((gap - 1)->Zeitpunkt) > 7'000'000);
        // The start-time field shows where the curves begin.
        QCOMPARE(s.form->diagramme()->lblStartzeitWert->text(),
                 ausTageszahl(ersterPunkt).toString(QStringLiteral("dd.MM.yyyy,  hh:mm:ss")));
        QVERIFY(s.meldungen.meldungen.isEmpty());
        // The journal holds one tick per instant (the build-up may feed twice at once).
        QSet<qint64> zeiten;
        for (const auto& p : r.Punkte())
            zeiten.insert(tageszahlInMs(p.Zeitpunkt));
        const std::size_t aufgezeichnet = std::size_t(zeiten.size());

        // Datei > "Tag aus dem Journal anzeigen …": the day of the recording, then "Anzeigen".
        s.menueEintrag(QStringLiteral("Datei1"), QStringLiteral("JournalTag1"));
        TJournalTagAnzeige& anzeige = *s.form->journalTagAnzeige();
        QTRY_VERIFY(anzeige.dialog && anzeige.dialog->isVisible());
        QListWidget* liste = anzeige.dialog->lstTage;
        QCOMPARE(liste->count(), 1);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualItemRect(liste->item(0)).center());
        QVERIFY(anzeige.dialog->btnAnzeigen->isEnabled());
        QSignalSpy angezeigt(&anzeige, &TJournalTagAnzeige::angezeigt);
        QTest::mouseClick(anzeige.dialog->btnAnzeigen, Qt::LeftButton);
        QVERIFY(angezeigt.wait(10000));
        QVERIFY(s.form->diagrammSteuerung()->alteDatenGeladen);
        QVERIFY(!s.form->timer().TimerAufzeichnung->isActive());
        QCOMPARE(s.manager().anzahl(), 2);
        QCOMPARE(s.manager().reihe(0)->Kennung(), QStringLiteral("T_AUSSEN"));
        QCOMPARE(s.manager().reihe(0)->Punkte().size(), aufgezeichnet);
        QCOMPARE(s.manager().reihe(0)->Abschnitte().size(), std::size_t(1));
        QVERIFY(s.form->diagramme()->lblMesswerteImZeitlichenVerlauf->text().contains(
            QStringLiteral("früheren Aufzeichnung")));

        // "Daten speichern (.csv)" writes the day as a diagram file.
        const QString pfad = s.ordner.filePath(QStringLiteral("01-Tag, Export 2026-03-10.csv"));
        s.form->diagrammDateien()->setDateiWahl([&](auto&&...) { return pfad; },
                                                [&](auto&&...) { return QString(); });
        QTest::mouseClick(s.form->diagramme()->pnlDatenSpeichern, Qt::LeftButton);
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> zeilen = f.readAll().split('\n');
        QVERIFY(zeilen[0].startsWith("Zeitpunkt;"));
        QCOMPARE(std::size_t(zeilen.size() - 3), aufgezeichnet); // two head lines, last empty
        QVERIFY(zeilen[2].startsWith("10.03.2026, 12:00:00;-5,7;45"));
    }
};

QTEST_MAIN(TestJournalUi)
#include "tst_journal.moc"
