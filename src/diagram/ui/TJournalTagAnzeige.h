#pragma once

#include "diagram/core/TJournal.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class TDiagrammBildschirm;
class TDiagrammManager;
class TDiagrammSteuerung;
class TJournalTagDialog;
class TLegende;
class TMeldungen;

// "Tag aus dem Journal anzeigen": the operator picks a day that holds data, and it is shown
// on the diagram as loaded old data are (recording paused, curves moved up to the value
// axis); "Daten speichern (.csv)" then exports it as a diagram file.
class TJournalTagAnzeige : public QObject {
    Q_OBJECT
public:
    TJournalTagAnzeige(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                       TDiagrammSteuerung& steuerung, TLegende& legende, TJournal& journal,
                       TMeldungen& meldungen, QObject* parent = nullptr);
    void setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung);

    // Asks the journal for its days and then opens the day dialog.
    void tagWaehlen();
    // Shows a day read from the journal.
    void anzeigen(const QDate& tag, const TJournalVerlauf& verlauf,
                  const Velmor::TVerlaufPunkte& punkte);

    // The open day dialog (tests click in it).
    QPointer<TJournalTagDialog> dialog;

signals:
    void angezeigt(const QDate& tag);

private:
    void tageDa(const QList<QDate>& tage);

    TDiagrammBildschirm& m_bildschirm;
    TDiagrammManager& m_manager;
    TDiagrammSteuerung& m_steuerung;
    TLegende& m_legende;
    TJournal& m_journal;
    TMeldungen& m_meldungen;
    QPointer<QTimer> m_TimerPoll;
    QPointer<QTimer> m_TimerAufzeichnung;
    bool m_tageAngefragt = false;
    QDate m_angefragterTag;
};
