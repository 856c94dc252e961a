// A change counter in the whole window against the simulator: the series chosen below the
// diagram is counted from the values the poll reads.

#include "app/ui/TForm1.h"
#include "common/SimulatorEinstellungen.h"
#include "common/TSimProzess.h"
#include "common/TTestMeldungen.h"
#include "diagram/TTestUhr.h"
#include "measure/ui/TAenderungsZaehlerLeiste.h"
#include "measure/ui/TMesszeilen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TPollSteuerung.h"
#include "modbus/ui/TVerbindungsSchritte.h"
#include "settings/core/TEinstellungsDatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Path of the example workbook from the source tree; the simulator loads it as its control file,
// and it also goes into the form's settings.
const QString kBeispiel = QStringLiteral(VELMOR_SOURCE_DIR "/examples/waermepumpe.xlsx");
}

class tst_zaehlergeraet : public QObject {
    Q_OBJECT
private slots:
    // The simulator runs as its own process, and the form reads its settings from a temporary
    // folder that holds the simulator's port. The form is shown so that the screens and timers can
    // run.
    void zaehltAnstiegeDesSollwerts() {
        TSimProzess sim;
        // SOLL_HK starts at 21,5, the same value as the first write (215), so the first pass finds
        // no rise.
        QVERIFY(sim.starte(
            QStringList{"--control-file", kBeispiel, "--speed", "0", "--set", "SOLL_HK=21,5"}));
        QTemporaryDir ordner;
        schreibeEinstellungen(ordner.path(), simulatorEinstellungen(kBeispiel, sim.port()));
        TTestUhr uhr;
        TTestMeldungen meldungen;
        auto form =
            std::make_unique<TForm1>(ordner.path(), &meldungen, nullptr, nullptr, QString(), &uhr);
        form->show();

        TMesszeilen& z = *form->messzeilen();
        int soll = -1;
        // Index 0 is skipped, and the last row whose kennung is SOLL_HK is the one used. The check
        // below fails the test if no row matched.
        for (int i = 1; i < z.dzS.size(); ++i)
            if (z.dzS[i].kennung == QLatin1String("SOLL_HK"))
                soll = i;
        QVERIFY(soll > 0);
        z.dzS[soll].ChBox->click();
        QVERIFY(form->DiagrammeBildschirmZeigen());

        TAenderungsZaehlerLeiste& l = *form->zählerLeiste();
        const TAenderungsZaehlerLeiste::TZeile& zeile = l.zeile(1);
        // The counter row's combo box is searched by the row's Bez text, and index 0 is not
        // accepted as a match.
        const int idx = zeile.ComBoxÄnderungBez->findText(z.dzS[soll].Bez->text());
        QVERIFY(idx > 0);
        zeile.ComBoxÄnderungBez->setCurrentIndex(idx);
        // The select handler is called directly after the index is set, and counting starts only
        // after it. The next check fails if the form reported that no series was chosen.
        l.ComBoxÄnderungBezSelect(1);
        l.pnlbtnZählenStarten(1);
        QVERIFY(!meldungen.meldungen.contains(TÄnderungsZähler::keineReiheMeldung()));
        QVERIFY(l.zähler(1).zählt());
        QVERIFY(form->timer().timerSekundenUhr->isActive());

        TModbusTCPClient schreiber;
        // A second client writes holding register 110 of unit 1 straight to the simulator, beside
        // the form's own connection.
        schreiber.Connect(QStringLiteral("127.0.0.1"), sim.port());
        // 21,5 -> 22 (rise) -> 21 -> 23 (rise) -> 23: two rises.
        for (int wert : {215, 220, 210, 230, 230}) {
            schreiber.WriteSingleRegister(1, 110, quint16(wert));
            // The spy is made before the pass is triggered, so durchlaufBeendet cannot be missed.
            // One pass runs per written value, and each pass may take up to 20 s.
            QSignalSpy ende(form->pollSteuerung(), &TPollSteuerung::durchlaufBeendet);
            form->verbindungsSchritte()->TimerPollTimer();
            QVERIFY(ende.wait(20000));
        }
        // 220 after 215 and 230 after 210 are the rises; the repeated 230 is no change.
        QCOMPARE(l.zähler(1).ereignisse(), 2);
        QCOMPARE(zeile.edtZahlÄnderungen->text(), QStringLiteral("2"));
        // Register value 230 is shown as 23.
        QCOMPARE(zeile.edtAktWert->text(), QStringLiteral("23"));

        // Another recording box keeps the counts; the next build-up of the diagram resets them.
        l.pnlbtnZählenStarten(1); // stop
        QVERIFY(form->MesswerteBildschirm_Zeigen());
        // The answer is queued before the click because the question is asked during the click.
        meldungen.antworten.enqueue(true); // stop the running recording
        z.dz[1].ChBox->click();
        QCOMPARE(zeile.edtZahlÄnderungen->text(), QStringLiteral("2"));
        QCOMPARE(l.zähler(1).ereignisse(), 2);
        QVERIFY(form->DiagrammeBildschirmZeigen());
        QCOMPARE(zeile.edtZahlÄnderungen->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(tst_zaehlergeraet)
#include "tst_zaehlergeraet.moc"
