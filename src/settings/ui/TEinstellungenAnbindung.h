#pragma once

#include "settings/core/TEinstellungsDatei.h"
#include "settings/core/TVerbindungsDaten.h"

#include <QObject>
#include <QString>

class QComboBox;
class TMeldungen;
class TPollSteuerung;
class TVerbindungsBildschirm;
struct TAppZustand;

// Connects the settings file with the controls it mirrors: reads it into the connection
// fields at start-up, writes it whole after every change it records, and keeps the device
// table's selected entry in step with the connection fields.
class TEinstellungenAnbindung : public QObject {
    Q_OBJECT
public:
    TEinstellungenAnbindung(const QString& programmOrdner, TVerbindungsBildschirm& bildschirm,
                            QComboBox* comBoxLinienNormal, QComboBox* comBoxLinienFett,
                            TAppZustand& zustand, TMeldungen& meldungen, QObject* parent = nullptr);

    QString pfad() const { return m_pfad; }
    TEinstellungen& einstellungen() { return m_einstellungen; }
    // The connection data as the fields hold them once accepted.
    const TVerbindungsDaten& verbindungsDaten() const { return m_verbindung; }
    // "Register gebündelt lesen" of the connection (another device was chosen, or the
    // settings were read): shown in the check box and handed to the poll pass.
    void setBündelung(const TBündelEinstellung& bündelung);

    void EinstellungenLesen();
    // False when the file could not be written (the operator has been told why).
    bool EinstellungenSpeichern();
    void ChBoxAutomatischLadenClick();
    void comboxGeräteNamenFüllen();

    // Leave handlers of the connection fields: store into the selected device entry.
    void edtSlaveNrEnter();
    bool edtSlaveNrExit();
    void edtIPExit();
    void edtPortExit();
    void steuerdateiGeaendert(const QString& pfad);
    // The fields were filled with another device's data (chosen, added or deleted): from now
    // on every request goes to this device's slave ID, and IP and port are its own.
    void felderÜbernehmen();
    // A name typed for the shown device has been taken into the table.
    void gerätenameÜbernehmen();

signals:
    void geraeteNachfrage();
    // An accepted slave ID (on leaving the field, and after reading the settings).
    void slaveGeaendert(const QString& text);
    // "Register gebündelt lesen" of the connection (moc reads no umlauts: plain values).
    void buendelungGeaendert(bool an, int maxLuecke);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int gewählterEintrag() const;

    QString m_pfad;
    TVerbindungsBildschirm& m_bildschirm;
    QComboBox* m_linienNormal;
    QComboBox* m_linienFett;
    TAppZustand& m_zustand;
    TMeldungen& m_meldungen;
    TEinstellungen m_einstellungen;
    QString alteSlaveNr;
    TVerbindungsDaten m_verbindung;
    bool m_pruefeVerlassen = true;
};
