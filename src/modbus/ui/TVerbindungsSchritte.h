#pragma once

#include "modbus/core/TPollDurchlauf.h"

#include <QObject>
#include <QString>

class QTimer;
class TMeldungen;
class TModbusTCPClient;
class TPollSteuerung;
class TVerbindungsBildschirm;
class TWarteAnzeige;
struct TAppZustand;
struct TVerbindungsDaten;

// Steps 2 and 3 of the connection screen and the poll timer's tick: connecting and
// disconnecting the client, the first pass under the wait window, later passes in the
// background, and the screen refresh after a completed pass.
class TVerbindungsSchritte : public QObject {
    Q_OBJECT
public:
    TVerbindungsSchritte(TVerbindungsBildschirm& bildschirm, TAppZustand& zustand,
                         TModbusTCPClient& client, TPollSteuerung& pollSteuerung,
                         TMeldungen& meldungen, TWarteAnzeige& warteAnzeige, QTimer& TimerPoll,
                         QObject* parent = nullptr);

    // Timers that a disconnect switches off besides the poll timer.
    void setWeitereTimer(QTimer* TimerAufzeichnung, QTimer* timerSekundenUhr);
    // Where the connect step takes IP and port from (the accepted connection data); without
    // it, from the screen's fields.
    void setVerbindungsDaten(const TVerbindungsDaten* daten) { m_daten = daten; }

    void ConnectClick();
    void SomeAction(const QString& host, quint16 port);
    void LblVerbindenMitGerätClick();
    // Stops polling and closes the link without asking anything (a disconnect, or another
    // device chosen); false when the client stays connected (the operator has been told).
    bool trennen();
    void LblGeräteWerteAbrufenClick();
    void ModbusWerteEinlesenClick();
    void ModbusWerteEinlesenASync();
    void TimerPollTimer();
    void OberflächeAktualisieren();
    // While passes take longer than the poll interval: the text that says so, else "".
    const QString& zuLangText() const { return m_zuLangText; }

    static constexpr const char* kNichtVerbunden =
        "Modbus-Gerät ist noch nicht verbunden. Bitte zuerst \"Verbinden mit Gerät\" klicken.";
    static constexpr const char* kNichtGeladen =
        "Excel-Daten ist noch nicht geladen. Bitte zuerst \"Excel Datei einlesen\" klicken.";

signals:
    void geraeteNachfrage();
    void einstellungenSpeichern();
    void statusLeiste(const QString& text);
    void verbindungGetrennt(); // alarm files and lists are cleared by their owner
    void tickNachStart();      // after a tick started its pass (the legend refreshes)
    void tabellenGelesen();    // a pass read both tables (the recording duration updates)
    void abrufGestartet();     // step 3 done: the values are read from now on

private:
    void durchlaufBeendet(TPollDurchlauf::Ende ende, const QString& abbruchText,
                          bool imHintergrund);
    // Tells the operator once when a pass takes longer than the poll interval.
    void meldeDauer();

    TVerbindungsBildschirm& m_bildschirm;
    TAppZustand& m_zustand;
    TModbusTCPClient& m_client;
    TPollSteuerung& m_pollSteuerung;
    TMeldungen& m_meldungen;
    TWarteAnzeige& m_warteAnzeige;
    QTimer& m_TimerPoll;
    QTimer* m_TimerAufzeichnung = nullptr;
    QTimer* m_timerSekundenUhr = nullptr;
    const TVerbindungsDaten* m_daten = nullptr;
    // A pass took longer than the poll interval: said once per connection and kept in the
    // status line until a pass fits the interval again.
    bool m_zuLangGemeldet = false;
    QString m_zuLangText;
};
