#include "modbus/core/TSollwertSchreiber.h"

#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/Wertdekodierung.h"

#include <QTimer>

TSollwertSchreiber::TSollwertSchreiber(TModbusTCPClient& client, TMeldungen& meldungen,
                                       QTimer& TimerPoll, std::atomic<int>& unitId)
    : m_client(client), m_meldungen(meldungen), m_TimerPoll(TimerPoll), m_unitId(unitId) {}

bool TSollwertSchreiber::NeuenWertUebernehmen(const QString& kennung, qint64 wert) {
    if (!m_client.IsConnected()) {
        m_meldungen.zeigeMeldung(QStringLiteral("Nicht verbunden"));
        return false;
    }
    const int unit = m_unitId.load();
    const TAbfrageZeile* zeile = m_plan ? m_plan->schreibZeile(kennung) : nullptr;
    int adresse = -1;
    if (zeile) {
        adresse = zeile->adr;
        wert = SollwertZuRegister(wert, zeile->skal);
    }
    m_TimerPoll.stop();
    if (!zeile) {
        m_meldungen.zeigeMeldung(QStringLiteral("Ungültige Adresse"));
        m_TimerPoll.start();
        return false;
    }
    try {
        if (adresse < 0)
            throw TFehler(QStringLiteral("Die Registeradresse der Zeile %1 ist keine Zahl von 0 "
                                         "bis 65535.")
                              .arg(kennung));
        if (unit < 0 || unit > 255)
            throw TFehler(QStringLiteral("Die Slave-ID %1 liegt außerhalb des Bereichs 0 bis 255.")
                              .arg(unit));
        if (wert < 0 || wert > 0xFFFF)
            throw TFehler(
                QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs 0 bis 65535.").arg(wert));
        m_client.WriteMultipleRegisters(quint8(unit), quint16(adresse), {quint16(wert)});
    } catch (const TFehler& f) {
        m_meldungen.zeigeMeldung(QStringLiteral("Write Fehler: ") + f.text());
        m_TimerPoll.start();
        return false;
    }
    return true;
}
