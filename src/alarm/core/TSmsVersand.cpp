/*
 * Connects the credential fields, the credentials file and the sender. The sender's callback reads
 * the current fields and the stored token at each send, so edits apply to the next SMS.
 */
#include "alarm/core/TSmsVersand.h"

TSmsVersand::TSmsVersand(QString dateipfad, QObject* parent)
    : QObject(parent), m_pfad(std::move(dateipfad)), m_sms(this) {
    m_sms.setZugang([this] {
        return TTwilioSms::TZugang{m_felder.edtAccountSID, m_daten.AuthToken(),
                                   m_felder.edtFromNumber, m_felder.edtToNumber};
    });
}

QString TSmsVersand::TwilioDatenLaden() {
    return m_daten.TwilioDatenLaden(m_pfad, m_felder);
}

void TSmsVersand::TwilioDatenSpeichern() {
    m_daten.TwilioDatenSpeichern(m_pfad, m_felder);
}
