#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class TAufzeichnungsQuelle;
class TDiagrammBildschirm;
class TDiagrammManager;
class TDiagrammSteuerung;
class TLegende;
class TMeldungen;
class TUhr;

// Saving the recording to a diagram file (by the operator and automatically at full hours)
// and loading old data back into the diagram.
class TDiagrammDateien : public QObject {
    Q_OBJECT
public:
    TDiagrammDateien(TDiagrammBildschirm& bildschirm, TDiagrammManager& manager,
                     TDiagrammSteuerung& steuerung, TLegende& legende, TAufzeichnungsQuelle& quelle,
                     TMeldungen& meldungen, const TUhr& uhr, QObject* parent = nullptr);

    void setTimer(QTimer* TimerPoll, QTimer* TimerAufzeichnung);
    void setProgrammOrdner(const QString& ordner) { m_programmOrdner = ordner; }
    void setGeraetePraefix(std::function<QString()> praefix) { m_praefix = std::move(praefix); }
    // The two automatic-save settings ("06", "4"), read at every check.
    void setAutomatischeEinstellungen(std::function<QPair<QString, QString>()> einstellungen) {
        m_automatisch = std::move(einstellungen);
    }
    using TDateiWahl = std::function<QString(const QString& titel, const QString& vorschlag,
                                             const QString& filter)>;
    void setDateiWahl(TDateiWahl speichern, TDateiWahl laden);

    // Writes the store; false (with a message) when the file could not be written.
    bool ExportNachCSV(const QString& Dateiname, bool mitMeldung);
    void btnDatenSatzSpeichernClick();
    void AlteDatenladencsv1Click();
    bool AlteDatenladen();
    // Every 700 ms: one save per due hour, within its first minute.
    void automSpeicherungPrüfen();

private:
    QString praefix() const;

    TDiagrammBildschirm& m_bildschirm;
    TDiagrammManager& m_manager;
    TDiagrammSteuerung& m_steuerung;
    TLegende& m_legende;
    TAufzeichnungsQuelle& m_quelle;
    TMeldungen& m_meldungen;
    const TUhr& m_uhr;
    QPointer<QTimer> m_TimerPoll;
    QPointer<QTimer> m_TimerAufzeichnung;
    QString m_programmOrdner;
    std::function<QString()> m_praefix;
    std::function<QPair<QString, QString>()> m_automatisch;
    TDateiWahl m_speichernWahl;
    TDateiWahl m_ladenWahl;
    QDateTime m_letzteAutomatischeStunde;
};

// Old data replace the curves (a file or a journal day): recording and polling pause and the
// running series and legend rows go.
void AufzeichnungFuerAlteDatenAnhalten(QTimer* aufzeichnung, QTimer* poll,
                                       TDiagrammManager& manager, TDiagrammSteuerung& steuerung,
                                       TLegende& legende);
