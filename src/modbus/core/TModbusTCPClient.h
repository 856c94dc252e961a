#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

#include "common/core/TAusgang.h"
#include "common/core/TFehler.h"

class TTcpVerbindung;

// Registers as they travel: unsigned 16-bit, high byte first on the wire.
using TRegisterListe = QList<quint16>;

// The device answered with a Modbus exception: it understood the request and refused it.
// The link itself is fine.
class TModbusAusnahme : public TFehler {
public:
    using TFehler::TFehler;
};

// The program's own Modbus TCP master (function codes 3, 4, 6, 16).
// Thread-safe: each request-response exchange (and Close) holds one lock, so the poll
// worker and the UI thread never interleave frames on the socket. Failures are raised
// as TFehler with the exact texts the operator sees; it never opens a dialog.
class TModbusTCPClient {
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kReadTimeoutMs = 3000;
    static constexpr int kMaxWriteRegisters = 127; // byte count is one byte

    TModbusTCPClient();
    ~TModbusTCPClient();
    TModbusTCPClient(const TModbusTCPClient&) = delete;
    TModbusTCPClient& operator=(const TModbusTCPClient&) = delete;

    quint16 NewTransactionID();
    void Connect(const QString& AHost, quint16 APort);
    // Not ok ("Immer noch verbunden!") when the socket still reports connected afterwards;
    // the caller shows the text.
    TAusgang Close();
    bool IsConnected() const;
    // After the link was lost: one attempt to the host and port of the last Connect (none
    // after a Close). Raises "Verbindungsfehler zu ..." like Connect.
    void VerbindeErneut();
    // Counts the links opened by Connect and VerbindeErneut: what a device refused on one
    // link may work on the next (the device may have been replaced or updated meanwhile).
    quint64 verbindungsNr() const { return m_verbindungsNr.load(); }
    // The answer's PDU to a request with function code fc (3, 4, 6 or 16): the registers
    // of a read, nothing for a write; raises the operator's texts. Pure, for the fuzz target.
    static TRegisterListe AntwortAuswerten(quint8 fc, const QByteArray& pdu);
    // Tests shorten the time-outs; the program keeps the defaults.
    void setzeZeitlimits(int verbindenMs, int lesenMs);

    TRegisterListe ReadInputRegisters(quint8 UnitID, quint16 StartAddr, quint16 Count);
    TRegisterListe ReadHoldingRegisters(quint8 UnitID, quint16 StartAddr, quint16 Count);
    void WriteSingleRegister(quint8 UnitID, quint16 Addr, quint16 Value);
    void WriteMultipleRegisters(quint8 UnitID, quint16 StartAddr, const TRegisterListe& Values);

private:
    enum class Funktion : quint8 {
        LeseHalte = 3,
        LeseEingang = 4,
        SchreibeEins = 6,
        SchreibeViele = 16
    };

    // One exchange under the lock: reconnect if stale, drop waiting bytes, send, read the
    // header and the announced PDU. Returns the PDU (function code first).
    QByteArray austausch(quint8 unitId, Funktion fc, const QByteArray& pduAnfrage);
    void verbindeUnterSperre(const QString& host, quint16 port);
    void erneuereWennVeraltet();
    static TRegisterListe registerAus(const QByteArray& pdu, quint8 fc);

    std::unique_ptr<TTcpVerbindung> FClient;
    std::mutex m_sperre;                    // one request-response exchange at a time
    std::atomic<quint16> FTransactionID{0}; // last id handed out
    QString m_host;                         // where the connection goes, for the re-open
    quint16 m_port = 0;
    std::atomic<quint64> m_verbindungsNr{0};
    // Set after a read time-out or a broken frame: a late answer may still come, so the
    // connection is re-opened before the next request instead of being read again.
    bool m_veraltet = false;
    int m_verbindenTimeoutMs = kConnectTimeoutMs;
    int m_leseTimeoutMs = kReadTimeoutMs;
};

// Each byte as two upper-case hex digits and one blank: {0x83, 0x02} -> "83 02 ".
QString IdBytesToHexStr(const QByteArray& Bytes);
