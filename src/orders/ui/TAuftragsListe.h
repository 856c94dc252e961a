#pragma once

#include "orders/core/TAuftragsPruefung.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QTimer;
class TAuftragsBildschirm;
class TAuftragsSteuerung;
class TAlarmZustand;
class TMeldungen;
class TfrAuftrag;

// The frames of the orders screen: creating, stacking, renumbering and deleting them, the
// activation switch with its question, and saving and loading the order file. The orders
// themselves (and their evaluation) live in TAuftragsSteuerung; each frame mirrors one.
class TAuftragsListe : public QObject {
    Q_OBJECT
public:
    struct TRahmen {
        QString programmOrdner;
        std::function<QString()> aktGerät; // device file prefix
        QTimer* TimerPoll = nullptr;
        double xF = 1.0, yF = 1.0;
        int auftragsFrameÜberlappung = 60;
        std::array<QColor, 6> panFarbe{};
        QColor clHellGrün{145, 245, 155};
    };
    // A file dialog: returns the chosen path or "" on cancel.
    using TDateiDialog = std::function<QString(bool speichern, const QString& titel,
                                               const QString& vorschlag, const QString& filter)>;

    TAuftragsListe(TAuftragsBildschirm& bildschirm, TAuftragsSteuerung& steuerung,
                   TAlarmZustand* alarm, TMeldungen& meldungen, TRahmen rahmen,
                   QObject* parent = nullptr);
    ~TAuftragsListe() override;

    void setDateiDialog(TDateiDialog d) { m_dialog = std::move(d); }

    // Called each time the orders screen has been brought to the front.
    void auftragsBildschirmGezeigt();
    void ErzeugeNeuesAuftragsfeld();
    void fülleAuftragsComboBoxen(int frNummer);
    void AuftragsFeldLöschenClick(TfrAuftrag* frame);
    void VerschiebeFramesNachOben(int StartIndex);
    void löscheAlleVorhandenenAufträge();
    // Frame 0 back to its initial values (the order list has reset the order itself).
    void anfangsFrameAufAnfangswerte();
    void pnlChBoxAuftragClick(TfrAuftrag* frame);
    void AufträgeSpeichernDialog();
    void AufträgeSpeichernOD(const QString& Dateiname);
    void AufträgeLadenDialog();

    // A new catalogue: the lists are refilled and keep their choice by name.
    void setZeilen(const QList<TAuftragsZeile>& lese, const QList<TAuftragsZeile>& schreib);
    // A poll pass read a row; the orders and their live labels follow it.
    void zeileGelesen(int tabelle, int zeilenNr, const QString& neu);
    // Blink phase of the alarm display: the red lines of the alarmed orders.
    void zeigeAlarmLinien(bool sichtbar);

    QList<TfrAuftrag*> frLA;
    int frNr = -1;
    int panFarbNr = 0;
    bool AufträgeAutomatischLaden = true;

    int frameSchritt() const;
    QString standardDatei() const;

signals:
    void menueTextGeaendert(const QString& text);

private:
    TfrAuftrag* neuerFrame(int index);
    void zeigeFrame(int i);
    void inhaltsHoehe();
    void AufträgeLadenOD(const QString& Dateiname);
    QColor statusFarbe(int farbe) const;

    TAuftragsBildschirm& m_bildschirm;
    TAuftragsSteuerung& m_steuerung;
    TAlarmZustand* m_alarm;
    TMeldungen& m_meldungen;
    TRahmen m_rahmen;
    TDateiDialog m_dialog;
};
