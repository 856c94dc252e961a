#pragma once

#include "orders/core/TAuftragData.h"
#include "orders/core/TAuftragsPruefung.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TAlarmZustand;
class TStellgroessenSchreiber;

// One order as the station runs it: its settings, its alarm switches and where it stands.
struct TAuftrag {
    enum class TStand { Inaktiv, Pruefung, Wiederholung, Ausgefuehrt };
    enum class TFarbe { Inaktiv, Pruefung, Gesendet, Fehler };

    TAuftragData daten;
    bool chBoxAlarm = false;
    bool chBoxAlarmSound = false;
    bool chBoxAlarmEmail = false;

    TStand stand = TStand::Inaktiv;
    bool haken = false; // the activation switch shows "☑"
    QString statusAnzeige = QStringLiteral("deaktiviert");
    QString statusDatum = QStringLiteral("Datum");
    QString statusUhrzeit = QStringLiteral("Uhrzeit");
    TFarbe farbe = TFarbe::Inaktiv;
    int wiederholungen = 0; // repeated sendings since the order fired
    bool wiederholungSichtbar = false;
    QString wiederholungsText; // "(2 mal)"
    QString lblAnzSendeWiederholungen;
    QString fehlerStatus; // set when a sending of this run failed
    // What the last sending did with each setpoint, or why the order cannot run, in the
    // operator's words ("Soll Heizkreis: 21,5 gesendet").
    QString sendeBericht;
    int gesendet = 0; // setpoints that reached the device in this run

    QDateTime letzterTick;
    int lauf = 0; // changes with every switching; a write that returns late checks it
    std::unique_ptr<QTimer> Timer;
    std::unique_ptr<QTimer> TimerSendeWiederholung;
};

// The conditional orders: their list, the activation switch, the evaluation once a second,
// the sending of the setpoints with its repetition, and the alarm when an order fires.
// No widgets: the order screen shows what this holds and forwards the operator's actions.
class TAuftragsSteuerung : public QObject {
    Q_OBJECT
public:
    explicit TAuftragsSteuerung(TAlarmZustand* alarm = nullptr, QObject* parent = nullptr);
    ~TAuftragsSteuerung() override;

    void setSchreiber(TStellgroessenSchreiber* s) { m_schreiber = s; }
    void setUhr(std::function<QDateTime()> uhr) { m_uhr = std::move(uhr); }
    // The pause between the two setpoints of one sending.
    void setWarte(std::function<void(int ms)> warte) { m_warte = std::move(warte); }
    void setSmsSenden(std::function<void(const QString&)> sms) { m_sms = std::move(sms); }

    // The rows the orders look at: read rows and read-write rows in row order (row n at n-1).
    void setZeilen(QList<TAuftragsZeile> lese, QList<TAuftragsZeile> schreib);
    // A poll pass read a new text for row `zeilenNr` (from 1) of table 1 or 2.
    void zeileGelesen(int tabelle, int zeilenNr, const QString& text);
    const QList<TAuftragsZeile>& leseZeilen() const { return m_lese; }
    const QList<TAuftragsZeile>& schreibZeilen() const { return m_schreib; }

    int anzahl() const { return int(m_auftraege.size()); }
    const TAuftrag& auftrag(int i) const { return *m_auftraege.at(std::size_t(i)); }

    // A new inactive order at the end; returns its index.
    int anfuegen(const TAuftragData& d);
    // An active order runs on the values it was activated with: changes are taken only while
    // it is inactive or done. Returns false when the change was not taken.
    bool setDaten(int i, const TAuftragData& d);
    bool setAlarmSchalter(int i, bool alarm, bool sound, bool sms);
    // Waiting or repeating: its settings are fixed until it is switched off.
    bool läuft(int i) const;
    // The text that refuses deleting order i, or empty when it may go.
    QString löschenVerweigert(int i) const;
    // Deletes order i; the only order is switched off and reset instead.
    void AuftragLöschen(int i);
    // Loading: every order is switched off (alarms and indicator files too), then replaced.
    void ersetzeAlle(const QList<TAuftragData>& auftraege);
    QList<TAuftragData> alleDaten() const;

    // Why order i could never send what it says or never fire (empty list: it may run).
    QStringList aktivierungsMängel(int i) const;
    // Switches order i on. An order with Mängel stays off; its status tells why and the
    // list is returned for the question to the operator.
    QStringList aktivieren(int i);
    void deaktivieren(int i);
    // Switches every order off and clears its alarm (program end).
    void alleDeaktivieren();

    // Orders activated and not yet done: waiting or repeating.
    int AnzAktiveAufträge() const;
    static QString menueText(int anzahl);
    QString titel(int i) const;

    void TimerAuftragTimer(int i);
    void TimerSendeWiederholungTimer(int i);
    void StatusFensterAufGesendetStellen(int i);
    // The alarm text of order i, as the SMS carries it.
    QString alarmText(int i) const;

    static constexpr int kPruefIntervallMs = 1000;
    static constexpr int kPauseZwischenSollwertenMs = 100;

signals:
    void auftragGeaendert(int i);
    void listeGeaendert();
    void anzahlGeaendert(int anzahl);
    // Something the operator must learn (the station goes on).
    void hinweis(const QString& text);

private:
    enum class TSendung { Nichts, Gesendet, Gleich, Abgelehnt, RegisterFehlt, Fehler };
    struct TSendeErgebnis {
        TSendung art = TSendung::Nichts;
        QString bericht; // "Soll Heizkreis: 21,5 gesendet"
    };
    TSendeErgebnis sendeEinen(const QString& bez, const QString& soll);
    const TAuftragsZeile* schreibZeile(const QString& bez) const;
    int teilerVon(const TAuftragsZeile& z) const;
    // The date condition names a day (and second) that has passed.
    bool vorbei(const TAuftragData& d, const QDateTime& jetzt) const;
    // Sends both setpoints of order i. Returns false when the order was switched or
    // removed while a write was under way.
    bool stellgrössenSenden(TAuftrag* a);
    void feuern(TAuftrag* a);
    int indexVon(const TAuftrag* a) const;
    void stoppeTimer(TAuftrag& a);
    void melde(TAuftrag* a);
    void meldeAnzahl();

    TAlarmZustand* m_alarm;
    TStellgroessenSchreiber* m_schreiber = nullptr;
    std::function<QDateTime()> m_uhr;
    std::function<void(int)> m_warte;
    std::function<void(const QString&)> m_sms;
    QList<TAuftragsZeile> m_lese;
    QList<TAuftragsZeile> m_schreib;
    std::vector<std::unique_ptr<TAuftrag>> m_auftraege;
    int m_letzteAnzahl = 0;
};
