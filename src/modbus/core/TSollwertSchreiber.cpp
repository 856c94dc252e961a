/*
 * Writes one setpoint to the device. It looks up the row by its Kennung in the current plan, then
 * checks the address, the unit id and the scaled range. It rounds the value to one register and
 * sends it with WriteMultipleRegisters. Every failure comes back as a TSchreibErgebnis text rather
 * than an exception, and a send time-out is marked unconfirmed instead of plainly failed.
 */
#include "modbus/core/TSollwertSchreiber.h"

#include "common/core/Rundung.h"
#include "common/core/TFehler.h"
#include "modbus/core/TModbusTCPClient.h"
#include "modbus/core/TTcpVerbindung.h"
#include "modbus/core/Wertdekodierung.h"

#include <cmath>

TSollwertSchreiber::TSollwertSchreiber(TModbusTCPClient& client, std::atomic<int>& unitId)
    : m_client(client), m_unitId(unitId) {}

TSchreibErgebnis TSollwertSchreiber::NeuenWertUebernehmen(const QString& kennung, double wert) {
    // The connection is checked first, so an unconnected writer answers "Nicht verbunden" even for
    // an unknown row.
    if (!m_client.IsConnected())
        return {false, QStringLiteral("Nicht verbunden")};
    // The unit id is read once, so the value checked and the value sent are the same.
    const int unit = m_unitId.load();
    // Without a plan no row is found, giving "Ungültige Adresse".
    const TAbfrageZeile* zeile = m_plan ? m_plan->schreibZeile(kennung) : nullptr;
    if (!zeile)
        return {false, QStringLiteral("Ungültige Adresse")};
    try {
        const int adresse = zeile->adr;
        if (adresse < 0)
            throw TFehler(QStringLiteral("Die Registeradresse der Zeile %1 ist keine Zahl von 0 "
                                         "bis 65535.")
                              .arg(kennung));
        if (unit < 0 || unit > 255)
            throw TFehler(QStringLiteral("Die Slave-ID %1 liegt außerhalb des Bereichs 0 bis 255.")
                              .arg(unit));
        // For a row with Skal "0,1", 17.5 becomes 175.
        const double skaliert = wert * SchreibSkalTeiler(zeile->skal);
        // The bounds -0.5 and 65535.5 let values that round into 0..65535 through; NaN and
        // infinity stop here, before rounding.
        if (!std::isfinite(skaliert) || skaliert < -0.5 || skaliert > 65535.5)
            throw TFehler(QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs 0 bis 65535.")
                              .arg(FormatGeneral(skaliert)));
        const long long registerWert = Velmor::rundeGerade(skaliert);
        // Ties go to even, so 65535.5 rounds to 65536 and is refused here, while -0.5 rounds to 0
        // and passes.
        if (registerWert < 0 || registerWert > 0xFFFF)
            throw TFehler(QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs 0 bis 65535.")
                              .arg(registerWert));
        try {
            m_client.WriteMultipleRegisters(quint8(unit), quint16(adresse),
                                            {quint16(registerWert)});
        } catch (const TSocketFehler& f) {
            // Only a time-out becomes an unconfirmed result. Other socket errors are rethrown and
            // caught below as TFehler, since TSocketFehler derives from it.
            if (f.art() != QLatin1String("SocketTimeoutError"))
                throw;
            // Sent, but unanswered: a busy device often applies such a write later.
            TSchreibErgebnis e{false,
                               QStringLiteral("Write nicht bestätigt: ") + f.text() +
                                   QStringLiteral(" – das Gerät kann den Wert trotzdem übernommen "
                                                  "haben. Der nächste Abruf zeigt den Wert im "
                                                  "Gerät.")};
            e.unbestätigt = true;
            return e;
        }
    } catch (const TFehler& f) {
        return {false, QStringLiteral("Write Fehler: ") + f.text()};
    }
    return {true, {}};
}

int TSollwertSchreiber::teiler(const QString& kennung) const {
    const TAbfrageZeile* zeile = m_plan ? m_plan->schreibZeile(kennung) : nullptr;
    // With no plan or no such row the resolution is 1.
    return zeile ? SchreibSkalTeiler(zeile->skal) : 1;
}
