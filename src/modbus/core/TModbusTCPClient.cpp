#include "modbus/core/TModbusTCPClient.h"

#include "common/core/TFehler.h"
#include "common/core/TMeldungen.h"
#include "modbus/core/TTcpVerbindung.h"

#include <algorithm>
#include <cstring>

// Failures carry the texts the operator sees; callers put their own prefix in front. The
// socket's own failures come from TTcpVerbindung ("Read timed out", "Connection closed by
// peer", "Socket is not connected", system texts); the header and the PDU each wait up to
// the read time-out.
//
// Late answers: before each request whatever already waits in the receive buffer is
// dropped. After a read time-out, a short or broken frame (header cut off, PDU cut off,
// length field below 2) or a failed send the connection is marked stale; the next request
// first re-opens it to the same host and port (one attempt; its "Verbindungsfehler zu ..."
// is that request's failure and leaves the client disconnected). So an answer that comes
// after its request gave up can never be read as the answer to a later request.
// A peer that closed its side while idle is found by the same drain and re-opened too.

namespace {

constexpr int kMbapLaenge = 7;

quint8 byteAt(const QByteArray& b, qsizetype i) {
    return quint8(b.at(i));
}

void haengeWortAn(QByteArray& b, quint16 w) {
    b.append(char(w >> 8));
    b.append(char(w & 0xFF));
}

} // namespace

QString IdBytesToHexStr(const QByteArray& Bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString s;
    s.reserve(Bytes.size() * 3);
    for (const char c : Bytes) {
        const auto b = quint8(c);
        s.append(QLatin1Char(kHex[b >> 4]));
        s.append(QLatin1Char(kHex[b & 0x0F]));
        s.append(QLatin1Char(' '));
    }
    return s;
}

TModbusTCPClient::TModbusTCPClient(TMeldungen* meldungen)
    : FClient(std::make_unique<TTcpVerbindung>()), m_meldungen(meldungen) {}

TModbusTCPClient::~TModbusTCPClient() {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (FClient)
        FClient->trenne();
}

quint16 TModbusTCPClient::NewTransactionID() {
    quint16 alt = FTransactionID.load(std::memory_order_relaxed);
    quint16 neu = 0;
    do {
        neu = quint16(alt + 1);
        if (neu == 0)
            neu = 1;
    } while (!FTransactionID.compare_exchange_weak(alt, neu, std::memory_order_relaxed));
    return neu;
}

void TModbusTCPClient::verbindeUnterSperre(const QString& host, quint16 port) {
    m_veraltet = false;
    try {
        FClient->verbinde(host, port, kConnectTimeoutMs);
    } catch (const TSocketFehler& f) {
        throw TFehler(QStringLiteral("Verbindungsfehler zu %1:%2 - %3 (%4)")
                          .arg(host, QString::number(port), f.art(), f.text()));
    }
}

void TModbusTCPClient::Connect(const QString& AHost, quint16 APort) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!FClient)
        throw TFehler(QStringLiteral("FClient nicht initialisiert (nil)"));
    if (FClient->istVerbunden())
        return;
    if (AHost.isEmpty())
        throw TFehler(QStringLiteral("Kein Host angegeben"));
    m_host = AHost;
    m_port = APort;
    verbindeUnterSperre(AHost, APort);
}

void TModbusTCPClient::Close(bool& erfolg) {
    {
        std::lock_guard<std::mutex> sperre(m_sperre);
        if (FClient && FClient->istVerbunden())
            FClient->trenne();
        m_veraltet = false;
        erfolg = !IsConnected();
    }
    // Outside the lock: the box may wait for the operator.
    if (!erfolg && m_meldungen)
        m_meldungen->zeigeMeldung(QStringLiteral("Immer noch verbunden!"));
}

bool TModbusTCPClient::IsConnected() const {
    return FClient && FClient->istVerbunden();
}

void TModbusTCPClient::erneuereWennVeraltet() {
    if (!FClient->istVerbunden())
        return; // a closed socket gives its own failure at the send
    if (m_veraltet || !FClient->verwirfWartendes())
        verbindeUnterSperre(m_host, m_port);
}

QByteArray TModbusTCPClient::austausch(quint8 unitId, Funktion fc, const QByteArray& pduAnfrage) {
    const quint16 id = NewTransactionID(); // every request uses one, failed ones too
    erneuereWennVeraltet();

    QByteArray rahmen;
    rahmen.reserve(kMbapLaenge + 1 + pduAnfrage.size());
    haengeWortAn(rahmen, id);
    haengeWortAn(rahmen, 0);
    haengeWortAn(rahmen, quint16(pduAnfrage.size() + 2));
    rahmen.append(char(unitId));
    rahmen.append(char(fc));
    rahmen.append(pduAnfrage);

    try {
        FClient->schreibeAlles(rahmen.constData(), std::size_t(rahmen.size()), kReadTimeoutMs);
    } catch (const TSocketFehler&) {
        m_veraltet = true;
        throw;
    }

    // One read takes the header and whatever of the PDU has come with it (usually all).
    // Bytes beyond the announced frame answer no request and are dropped, as the drain
    // before the next request would drop them.
    char puffer[kMbapLaenge + 256];
    std::size_t n = 0;
    try {
        n = FClient->lies(puffer, kMbapLaenge, sizeof puffer, kReadTimeoutMs);
    } catch (const TSocketFehler&) {
        m_veraltet = true;
        throw;
    }
    if (n < std::size_t(kMbapLaenge)) {
        m_veraltet = true;
        throw TFehler(QStringLiteral("Invalid MBAP header"));
    }

    // The length counts the unit id and the PDU. Below 2 the frame has no function code:
    // read nothing (never a negative size) and do not trust what may follow.
    const int laenge = quint8(puffer[4]) * 256 + quint8(puffer[5]);
    const qsizetype pduGroesse = laenge >= 1 ? laenge - 1 : 0;
    if (laenge < 2)
        m_veraltet = true;

    const qsizetype schonDa = std::min<qsizetype>(qsizetype(n) - kMbapLaenge, pduGroesse);
    QByteArray pdu(pduGroesse, Qt::Uninitialized);
    std::memcpy(pdu.data(), puffer + kMbapLaenge, std::size_t(schonDa));
    if (schonDa < pduGroesse) {
        const auto fehlt = std::size_t(pduGroesse - schonDa);
        try {
            n = FClient->lies(pdu.data() + schonDa, fehlt, fehlt, kReadTimeoutMs);
        } catch (const TSocketFehler&) {
            m_veraltet = true;
            throw;
        }
        if (n < fehlt) {
            m_veraltet = true;
            throw TSocketFehler(QStringLiteral("RemoteHostClosedError"),
                                TTcpVerbindung::kTextGegenstelleGeschlossen);
        }
    }
    return pdu;
}

TRegisterListe TModbusTCPClient::registerAus(const QByteArray& pdu, quint8 fc) {
    TRegisterListe regs;
    const qsizetype groesse = pdu.size();
    if (groesse < 2 || byteAt(pdu, 0) != fc)
        return regs;
    qsizetype b = byteAt(pdu, 1);
    if (b > groesse - 2)
        b = groesse - 2; // byte count larger than the data: take what is there
    regs.reserve(b / 2);
    for (qsizetype k = 0; k < b / 2; ++k)
        regs.append(quint16(byteAt(pdu, 2 + 2 * k) << 8 | byteAt(pdu, 3 + 2 * k)));
    return regs;
}

namespace {

QByteArray leseAnfrage(quint16 start, quint16 anzahl) {
    QByteArray a;
    haengeWortAn(a, start);
    haengeWortAn(a, anzahl);
    return a;
}

bool istAusnahme(const QByteArray& pdu) {
    return pdu.size() >= 2 && (byteAt(pdu, 0) & 0x80);
}

} // namespace

TRegisterListe TModbusTCPClient::ReadInputRegisters(quint8 UnitID, quint16 StartAddr,
                                                    quint16 Count) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    const QByteArray pdu = austausch(UnitID, Funktion::LeseEingang, leseAnfrage(StartAddr, Count));
    if (pdu.size() >= 2 && byteAt(pdu, 0) == quint8(Funktion::LeseEingang))
        return registerAus(pdu, quint8(Funktion::LeseEingang));
    if (istAusnahme(pdu))
        throw TFehler(QStringLiteral("Modbus exception: %1").arg(byteAt(pdu, 1)));
    throw TFehler(QStringLiteral("Unexpected response to ReadInputRegisters: ") +
                  IdBytesToHexStr(pdu));
}

TRegisterListe TModbusTCPClient::ReadHoldingRegisters(quint8 UnitID, quint16 StartAddr,
                                                      quint16 Count) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    const QByteArray pdu = austausch(UnitID, Funktion::LeseHalte, leseAnfrage(StartAddr, Count));
    if (pdu.size() >= 2 && byteAt(pdu, 0) == quint8(Funktion::LeseHalte))
        return registerAus(pdu, quint8(Funktion::LeseHalte));
    if (istAusnahme(pdu)) {
        const QString raw = IdBytesToHexStr(pdu);
        throw TFehler(QStringLiteral("Modbus exception: %1. Roh PDU: %2 (ReadHoldingRegisters)")
                          .arg(QString::number(byteAt(pdu, 1)), raw));
    }
    // Too short or another function code: no registers, no failure.
    return {};
}

void TModbusTCPClient::WriteSingleRegister(quint8 UnitID, quint16 Addr, quint16 Value) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    const QByteArray pdu = austausch(UnitID, Funktion::SchreibeEins, leseAnfrage(Addr, Value));
    if (pdu.size() >= 5 && byteAt(pdu, 0) == quint8(Funktion::SchreibeEins))
        return;
    if (istAusnahme(pdu))
        throw TFehler(QStringLiteral("Modbus exception: %1   ").arg(byteAt(pdu, 1)) +
                      IdBytesToHexStr(pdu));
    throw TFehler(QStringLiteral("Unexpected response to WriteSingleRegister") +
                  IdBytesToHexStr(pdu));
}

void TModbusTCPClient::WriteMultipleRegisters(quint8 UnitID, quint16 StartAddr,
                                              const TRegisterListe& Values) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (Values.isEmpty())
        throw TFehler(QStringLiteral("WriteMultipleRegisters: keine Werte vorhanden"));
    if (Values.size() > kMaxWriteRegisters)
        throw TFehler(QStringLiteral("WriteMultipleRegisters: zu viele Werte (%1, höchstens %2)")
                          .arg(Values.size())
                          .arg(kMaxWriteRegisters));
    // No connection test here: on a closed socket the socket's own failure surfaces.
    QByteArray anfrage;
    anfrage.reserve(5 + 2 * Values.size());
    haengeWortAn(anfrage, StartAddr);
    haengeWortAn(anfrage, quint16(Values.size()));
    anfrage.append(char(2 * Values.size()));
    for (const quint16 v : Values)
        haengeWortAn(anfrage, v);
    const QByteArray pdu = austausch(UnitID, Funktion::SchreibeViele, anfrage);
    if (pdu.size() >= 1 && byteAt(pdu, 0) == quint8(Funktion::SchreibeViele))
        return;
    if (istAusnahme(pdu))
        throw TFehler(QStringLiteral("Modbus exception: %1").arg(byteAt(pdu, 1)));
    throw TFehler(QStringLiteral("Unexpected response to WriteMultipleRegisters: ") +
                  IdBytesToHexStr(pdu));
}
