#pragma once

#include "alarm/core/TTwilioSms.h"
#include "alarm/core/TTwilioZugangsdaten.h"

#include <QObject>

// The station's SMS side: the four credential fields (held here until the Extras window
// shows them), the credentials file, and the sender the orders and the test buttons use.
class TSmsVersand : public QObject {
    Q_OBJECT
public:
    TSmsVersand(QString dateipfad, QObject* parent = nullptr);

    TTwilioSms& sms() { return m_sms; }
    // The Extras window reads and writes these through its own fields.
    TTwilioFelder& felder() { return m_felder; }
    const TTwilioZugangsdaten& zugangsdaten() const { return m_daten; }

    // Start-up: returns a hint for the operator when the file was short or unreadable.
    QString TwilioDatenLaden();
    // Throws TFehler with the operator's message.
    void TwilioDatenSpeichern();
    void SendeAlarmSms(const QString& Text) { m_sms.SendeAlarmSms(Text); }

private:
    QString m_pfad;
    TTwilioFelder m_felder;
    TTwilioZugangsdaten m_daten;
    TTwilioSms m_sms;
};
