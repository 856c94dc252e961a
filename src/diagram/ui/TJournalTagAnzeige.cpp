/*
 * Shows one journal day on the diagram in place of the live recording. tagWaehlen asks the journal
 * for its days. The tageGelesen answer opens the day dialog, and accepting the dialog requests
 * that day. The tagGelesen answer reaches anzeigen only when it matches the requested day.
 * anzeigen halts the recording as for loaded old data, adds one series per journal curve with its
 * points prepended, shifts times through the controller's ZeitKorrekturAbstand, and fills the
 * heading, start-time and duration labels. m_tageAngefragt and m_angefragterTag make both handlers
 * ignore journal answers this object did not ask for.
 */
#include "diagram/ui/TJournalTagAnzeige.h"

#include "diagram/ui/TDiagrammDateien.h"

#include "common/core/DeutscheRegion.h"
#include "common/core/TMeldungen.h"
#include "diagram/core/TDiagrammManager.h"
#include "diagram/core/TJournal.h"
#include "diagram/core/Tageszahl.h"
#include "diagram/ui/TDiagrammBildschirm.h"
#include "diagram/ui/TDiagrammSteuerung.h"
#include "diagram/ui/TJournalTagDialog.h"
#include "diagram/ui/TLegende.h"

#include <QLabel>

using namespace Velmor;

namespace {
// The newest point lies this far before "now" once moved to the value axis (6 minutes), as
// with loaded old data.
constexpr double kJournalVerschiebungsRand = 0.004166666666666667;
} // namespace

TJournalTagAnzeige::TJournalTagAnzeige(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                                       TDiagrammSteuerung& steuerung, TLegende& legende,
                                       TJournal& journal, TMeldungen& meldungen, QObject* parent)
    : QObject(parent), m_bildschirm(bildschirm), m_manager(manager), m_steuerung(steuerung),
      m_legende(legende), m_journal(journal), m_meldungen(meldungen) {
    connect(&m_journal, &TJournal::tageGelesen, this, &TJournalTagAnzeige::tageDa);
    connect(&m_journal, &TJournal::tagGelesen, this,
            [this](const QDate& tag, const TJournalVerlauf& verlauf, const TVerlaufPunkte& punkte) {
                // The requested day is cleared before showing, so a second answer for the same day
                // is ignored.
                if (tag != m_angefragterTag)
                    return;
                m_angefragterTag = QDate();
                anzeigen(tag, verlauf, punkte);
            });
}

void TJournalTagAnzeige::setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung) {
    m_TimerPoll = TimerPoll;
    m_TimerAufzeichnung = TimerAufzeichnung;
}

void TJournalTagAnzeige::tagWaehlen() {
    // An empty journal path means there is nothing to ask for, so only a message is shown.
    if (m_journal.pfad().isEmpty()) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Für dieses Gerät gibt es noch kein Journal: zuerst die Steuerdatei "
                           "einlesen und eine Aufzeichnung starten."));
        return;
    }
    m_tageAngefragt = true;
    m_journal.tageAnfordern();
}

void TJournalTagAnzeige::tageDa(const QList<QDate>& tage) {
    // Day lists that were not requested here are ignored, and the flag is cleared so only one
    // answer is taken.
    if (!m_tageAngefragt)
        return;
    m_tageAngefragt = false;
    if (tage.isEmpty()) {
        m_meldungen.zeigeMeldung(QStringLiteral("Das Journal enthält noch keine Messwerte."));
        return;
    }
    // An earlier dialog is scheduled for deletion. WA_DeleteOnClose frees the new one on close,
    // and the QPointer then reads null in the accepted handler.
    if (dialog)
        dialog->deleteLater();
    dialog = new TJournalTagDialog(tage, &m_bildschirm);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        const QDate tag = dialog ? dialog->gewaehlterTag() : QDate();
        // An invalid choice requests nothing.
        if (!tag.isValid())
            return;
        m_angefragterTag = tag;
        m_journal.tagAnfordern(tag);
    });
    dialog->open();
}

void TJournalTagAnzeige::anzeigen(const QDate& tag, const TJournalVerlauf& verlauf,
                                  const TVerlaufPunkte& alle) {
    const QLocale de = deutscheRegion();
    // The day counts as having data when any curve holds at least one time.
    bool punkte = false;
    for (const TJournalKurve& k : verlauf)
        punkte = punkte || !k.zeiten.empty();
    // Without data the live recording is left running and only a message is shown.
    if (!punkte) {
        m_meldungen.zeigeMeldung(
            QStringLiteral("Das Journal enthält für den %1 keine Messwerte; die laufende "
                           "Aufzeichnung bleibt unverändert.")
                .arg(de.toString(tag, QStringLiteral("dd.MM.yyyy"))));
        return;
    }
    // As with loaded old data: the recording pauses, the day replaces the curves.
    AufzeichnungFuerAlteDatenAnhalten(m_TimerAufzeichnung, m_TimerPoll, m_manager, m_steuerung,
                                      m_legende);

    double erster = 0, letzter = 0;
    bool gefunden = false;
    // The loop runs over the shorter of the two lists; series n takes point list n. The earliest
    // first point and the latest last point across all lists become the start and end.
    for (qsizetype n = 0; n < verlauf.size() && std::size_t(n) < alle.size(); ++n) {
        const TJournalReihe& r = verlauf[n].reihe;
        const int i = m_manager.AddMessreihe(r.kennung, r.bez, r.einh, r.bem, r.farbe, r.dual,
                                             r.min, r.max, r.schnitt);
        const TKurvenPunkte& p = alle[std::size_t(n)];
        if (!p.punkte.empty()) {
            const double a = p.punkte.front().Zeitpunkt, b = p.punkte.back().Zeitpunkt;
            erster = gefunden ? std::min(erster, a) : a;
            letzter = gefunden ? std::max(letzter, b) : b;
            gefunden = true;
        }
        m_manager.reihe(i)->VoranStellen(p.punkte, p.abschnitte);
    }

    m_steuerung.zeitenVerschieben = true;
    // The offset moves the newest point to 6 minutes (0.004166… days) before now. With now = 10.5
    // and letzter = 10.2 it is 0.3 − 0.004167 = 0.295833.
    m_steuerung.ZeitKorrekturAbstand = m_manager.jetzt() - letzter - kJournalVerschiebungsRand;
    m_manager.StartAufzeichnung();
    // Set after StartAufzeichnung; from then on AddMesswerteZuDiagrammen feeds no live values.
    m_steuerung.alteDatenGeladen = true;
    m_steuerung.AktualisiereDiagramm();
    m_bildschirm.PaintBoxAuswahl->update();

    // The same heading as loaded old data; the start-time field names the day.
    m_bildschirm.lblMesswerteImZeitlichenVerlauf->setText(
        QStringLiteral("        Messwerte aus einer früheren Aufzeichnung"));
    m_bildschirm.lblStartzeitWert->setText(
        ausTageszahl(erster).toString(QStringLiteral("dd.MM.yyyy,  hh:mm:ss")));
    // The duration is clamped at 0 and then wrapped at one day: 25 hours (90 000 000 ms) leaves 3
    // 600 000 ms, shown as 01:00:00.
    const qint64 dauer = std::max<qint64>(0, tageszahlInMs(letzter) - tageszahlInMs(erster));
    m_bildschirm.lblDauerWert->setText(QTime::fromMSecsSinceStartOfDay(int(dauer % 86'400'000))
                                           .toString(QStringLiteral("hh:mm:ss")));
    m_legende.editZeilenZeigen();
    // The row editor goes to x = 200 and keeps its y.
    m_bildschirm.pnlEditZeilen->move(200, m_bildschirm.pnlEditZeilen->y());
    m_bildschirm.pnlEditZeilen->show();
    m_bildschirm.pnlEditZeilen->raise();
    emit angezeigt(tag);
}
