/*
 * Saves the diagram's series to a file and loads an old file back into the diagram. Saving turns
 * the manager's series into bytes through TDiagrammDatei, with each series' colour index looked up
 * in the recording source, and writes them either to a path the operator picks or, once per clock
 * hour, into the program folder. Loading reads and parses the whole file before anything changes.
 * Only when the first series has points does it stop the timers and clear the running series and
 * legend rows. It then rebuilds the series, matching them to the source's rows where it can, and
 * either shifts them against the right edge or lets the recording continue behind them. Timers,
 * file choosers, the prefix and the automatic settings come in through setters, and each one may
 * stay unset.
 */
#include "diagram/ui/TDiagrammDateien.h"

#include "common/core/BegrenztLesen.h"

#include "common/core/TMeldungen.h"
#include "common/core/TPollPause.h"
#include "common/ui/Dateiwahl.h"
#include "diagram/core/TAufzeichnungsQuelle.h"
#include "diagram/core/TDiagrammDatei.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TUhr.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TLegende.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace Velmor;

namespace {
// Curves of a file column that matches no row: visible on white.
constexpr int kFarbeOhneZeile = 0x808080;
// The newest loaded point lies this far before "now" when shifted (6 minutes).
constexpr double kVerschiebungsRand = 0.004166666666666667;
} // namespace

// The collaborators are held by reference, so each must outlive this object; the two panels'
// clicks lead straight to the save and load handlers.
TDiagrammDateien::TDiagrammDateien(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                                   TDiagrammSteuerung& steuerung, TLegende& legende,
                                   TAufzeichnungsQuelle& quelle, TMeldungen& meldungen,
                                   const TUhr& uhr, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_manager(manager), m_steuerung(steuerung),
      m_legende(legende), m_quelle(quelle), m_meldungen(meldungen), m_uhr(uhr) {
    connect(m_bildschirm.pnlDatenSpeichern, &TKlickPanel::clicked, this,
            &TDiagrammDateien::btnDatenSatzSpeichernClick);
    connect(m_bildschirm.pnlAlteDatenLaden, &TKlickPanel::clicked, this,
            &TDiagrammDateien::AlteDatenladencsv1Click);
}

// Held as QPointer: a timer destroyed later reads as null, and the null checks while loading then
// skip it.
void TDiagrammDateien::setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung) {
    m_TimerPoll = TimerPoll;
    m_TimerAufzeichnung = TimerAufzeichnung;
}

// An empty function means the standard save or load dialog below the program folder is used
// instead.
void TDiagrammDateien::setDateiWahl(TDateiWahl speichern, TDateiWahl laden) {
    m_speichernWahl = std::move(speichern);
    m_ladenWahl = std::move(laden);
}

// With no prefix function set, the file name and the filter get an empty prefix.
QString TDiagrammDateien::praefix() const {
    return m_praefix ? m_praefix() : QString();
}

// The colour index is looked up by the designation as written into the file header, not by the
// series' own designation.
bool TDiagrammDateien::ExportNachCSV(const QString& Dateiname, bool mitMeldung) {
    const QByteArray bytes = TDiagrammDatei::schreiben(m_manager, [this](const TMessreihe& r) {
        return m_quelle.farbIndexFuer(TDiagrammDatei::bezeichnungImKopf(r.Bez()));
    });
    QString fehler;
    if (!TDiagrammDatei::speichern(Dateiname, bytes, &fehler)) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Die Diagrammdaten konnten nicht gespeichert werden (%1): %2")
                .arg(QDir::toNativeSeparators(Dateiname), fehler));
        return false;
    }
    if (mitMeldung)
        m_meldungen.zeigeMeldung(QStringLiteral("Datei gespeichert: ") + Dateiname);
    return true;
}

// The pause object lives until the method returns, so it spans both the dialog and the export; an
// empty path (the dialog was cancelled) writes nothing.
void TDiagrammDateien::btnDatenSatzSpeichernClick() {
    const QString p = praefix();
    const QString vorschlag = TDiagrammDatei::speicherName(p, m_uhr.jetzt());
    TPollPause pause(m_TimerPoll);
    const QString pfad = (m_speichernWahl
                              ? m_speichernWahl
                              : Velmor::speichernDialog(&m_bildschirm, m_programmOrdner))(
        QStringLiteral("Datei Speichern unter"), vorschlag,
        Velmor::dateiFilter(QStringLiteral("Diagrammdaten"), p, {QStringLiteral("Export*.csv")}));
    if (!pfad.isEmpty())
        ExportNachCSV(pfad, true);
}

// The settings are read anew at each call, so a change takes effect at the next check without a
// restart.
void TDiagrammDateien::automSpeicherungPrüfen() {
    if (!m_automatisch)
        return;
    const auto [uhrzeit, intervall] = m_automatisch();
    const QDateTime jetzt = m_uhr.jetzt();
    if (!TDiagrammDatei::automatischFaellig(jetzt.time(), uhrzeit, intervall))
        return;
    // The time is cut down to its full hour: calls at 06:00:03 and at 06:00:59 both give 06:00, so
    // only the first of them saves.
    const QDateTime stunde(jetzt.date(), QTime(jetzt.time().hour(), 0));
    if (stunde == m_letzteAutomatischeStunde)
        return; // saved already in this hour
    // Set before the export, so a failed write is not tried again within the same hour.
    m_letzteAutomatischeStunde = stunde;
    // The file name is built from the hour, not the exact time, and no message is shown.
    ExportNachCSV(QDir(m_programmOrdner).filePath(TDiagrammDatei::speicherName(praefix(), stunde)),
                  false);
}

void TDiagrammDateien::AlteDatenladencsv1Click() {
    if (!m_meldungen.frageJaNein(
            QStringLiteral("Achtung: Durch das Laden eines alten Datensatzes werden alle Daten der "
                           "laufenden Aufzeichnung gelöscht! Fortfahren?")))
        return;
    AlteDatenladen();
}

// Returns false, with the recording untouched, when the choice is cancelled, the file cannot be
// read or the first series has no points.
bool TDiagrammDateien::AlteDatenladen() {
    const QString pfad =
        (m_ladenWahl ? m_ladenWahl : Velmor::ladenDialog(&m_bildschirm, m_programmOrdner))(
            QStringLiteral("Alten Datensatz laden"), QString(),
            Velmor::dateiFilter(QStringLiteral("Diagrammdaten"), praefix(),
                                {QStringLiteral("Export*.csv"), QStringLiteral("Export*.CSV")}));
    if (pfad.isEmpty())
        return false;
    // The file is read completely before the running recording is touched.
    const Velmor::TGelesen datei = Velmor::leseDatei(pfad, Velmor::TDateiArt::Diagrammdaten);
    if (!datei.ok) {
        m_meldungen.zeigeMeldung(datei.fehlt ? QStringLiteral("Die Datei \"%1\" kann nicht "
                                                              "gelesen werden: Datei fehlt")
                                                   .arg(QDir::toNativeSeparators(pfad))
                                             : datei.fehler);
        return false;
    }
    const TDiagrammDatei::TInhalt inhalt = TDiagrammDatei::lesen(datei.bytes);
    // Only the first series is checked; a later empty series is still added.
    if (inhalt.reihen.isEmpty() || inhalt.reihen.first().punkte.isEmpty()) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Die Datei \"%1\" enthält keine Messpunkte; die laufende Aufzeichnung "
                           "bleibt unverändert.")
                .arg(QDir::toNativeSeparators(pfad)));
        return false;
    }

    // From here on, the running recording and its legend rows are gone.
    AufzeichnungFuerAlteDatenAnhalten(m_TimerAufzeichnung, m_TimerPoll, m_manager, m_steuerung,
                                      m_legende);

    m_quelle.leseZeilenAbwaehlen();
    // A series matching a source row takes that row's unit, colour, limits and row number, with
    // limits that are not numbers becoming 0. Any other series gets grey and limits of 0.
    for (const TDiagrammDatei::TReihe& r : inhalt.reihen) {
        const std::optional<TAufzeichnungsZeile> z =
            m_quelle.leseZeileUebernehmen(r.bez, r.farbIndex);
        int i = 0;
        if (z) {
            i = m_manager.AddMessreihe(z->kennung, z->bez, z->einh, z->bem, z->farbe, z->dual,
                                       grenzZahl(z->min).value_or(0.0),
                                       grenzZahl(z->max).value_or(0.0), z->schnitt);
            m_manager.reihe(i)->quelleTabelle = 1;
            m_manager.reihe(i)->quelleZeile = z->zeile;
        } else {
            i = m_manager.AddMessreihe(QString(), r.bez, QString(), QString(), kFarbeOhneZeile,
                                       false, 0, 0, 0);
        }
        // The points keep their stored times; any shift is applied only while painting.
        for (const auto& [t, w] : r.punkte)
            m_manager.reihe(i)->AddPunkt(t, w);
    }

    // Times are day numbers. For example, with now at 100.5 and the last point at 99.2, the
    // difference of 1.3 is more than a day, so the curves shift without asking.
    const double jetzt = m_manager.jetzt();
    const double letzter = inhalt.reihen.first().punkte.last().first;
    bool verschieben = jetzt - letzter > 1.0;
    // Reset first, so that a shift from an earlier load does not carry over.
    m_steuerung.zeitenVerschieben = false;
    if (!verschieben)
        verschieben = m_meldungen.frageJaNein(QStringLiteral(
            "Sollen die Funktionsgraphen an die y-Achse (ganz rechts) herangeschoben werden?\r\n- "
            "Dann wird die Aufzeichnung aktueller Messwerte gestoppt.\r\n- Der Zeitstempel der "
            "Messpunkte wird dabei nicht verändert."));
    if (verschieben) {
        m_steuerung.zeitenVerschieben = true;
        // With now at 100.5 and the newest point at 99.2, the offset is 1.3 − 0.00417. The newest
        // point then lands 6 minutes before now.
        m_steuerung.ZeitKorrekturAbstand =
            jetzt - m_manager.FindeLetztenZeitpunkt() - kVerschiebungsRand;
    }
    // The painter draws curves only while the recording is active.
    m_manager.StartAufzeichnung();
    m_steuerung.AktualisiereDiagramm();
    m_bildschirm.PaintBoxAuswahl->update();

    const double erster = inhalt.reihen.first().punkte.first().first;
    m_bildschirm.lblMesswerteImZeitlichenVerlauf->setText(
        QStringLiteral("        Messwerte aus einer früheren Aufzeichnung"));
    m_bildschirm.lblStartzeitWert->setText(
        ausTageszahl(erster).toString(QStringLiteral("dd.MM.yyyy,  hh:mm:ss")));
    // A negative span counts as 0, and the span wraps at a day: 26 hours shows as 02:00:00.
    const qint64 dauer = std::max<qint64>(0, tageszahlInMs(letzter) - tageszahlInMs(erster));
    m_bildschirm.lblDauerWert->setText(QTime::fromMSecsSinceStartOfDay(int(dauer % 86'400'000))
                                           .toString(QStringLiteral("hh:mm:ss")));
    // When shifted, the timers stay stopped and the painter puts the axis at the right edge.
    // Otherwise both timers restart and new values follow the loaded ones.
    if (verschieben) {
        m_steuerung.alteDatenGeladen = true;
    } else {
        m_steuerung.alteDatenGeladen = false;
        if (m_TimerAufzeichnung)
            m_TimerAufzeichnung->start();
        if (m_TimerPoll)
            m_TimerPoll->start();
        m_bildschirm.lblMesswerteImZeitlichenVerlauf->setText(QStringLiteral(
            "        Messwerte aus einer früheren Aufzeichnung (mit aktueller Fortsetzung)"));
    }
    m_legende.editZeilenZeigen();
    // Every loaded series is drawn: every row's box says so.
    for (int i = 0; i < m_manager.anzahl(); ++i)
        m_legende.setzeHaken(i, m_manager.istSichtbar(i));
    // The legend comes up at x = 200, unless the operator hid it or has moved it.
    if (!m_bildschirm.legendeVerborgen) {
        if (!m_bildschirm.legendeVerschoben)
            m_bildschirm.pnlEditZeilen->move(200, m_bildschirm.pnlEditZeilen->y());
        m_bildschirm.pnlEditZeilen->show();
        m_bildschirm.pnlEditZeilen->raise();
    }
    // At most the first ten notes of the reader are shown.
    if (!inhalt.hinweise.isEmpty())
        m_meldungen.zeigeMeldung(QStringLiteral("Nicht alles aus \"%1\" war lesbar:\r\n")
                                     .arg(QDir::toNativeSeparators(pfad)) +
                                 inhalt.hinweise.mid(0, 10).join(QStringLiteral("\r\n")));
    return true;
}

// Either timer may be null, and a null one is skipped.
void AufzeichnungFuerAlteDatenAnhalten(QTimer* aufzeichnung, QTimer* poll,
                                       TDiagrammManager& manager, TDiagrammSteuerung& steuerung,
                                       TLegende& legende) {
    if (aufzeichnung)
        aufzeichnung->stop();
    if (poll)
        poll->stop();
    manager.StopAufzeichnung();
    steuerung.FDiagrammInitialisiert = false;
    steuerung.zeigen();
    manager.ClearMessreihen();
    legende.zeilenPanelWeg();
}
