#include "modbus/core/TModbusTCPClient.h"

#include "common/core/TFehler.h"
#include "modbus/core/TModbusAntwort.h"
#include "modbus/core/TTcpVerbindung.h"

#include <chrono>

// Failures carry the texts the operator sees; callers put their own prefix in front. The
// socket's own failures come from TTcpVerbindung ("Read timed out", "Connection closed by
// peer", "Socket is not connected", system texts); a request has one deadline, the read
// time-out, for sending and for its whole answer.
//
// Answers that do not belong: each frame is matched to its request by transaction id,
// unit id and function code (TModbusAntwort); any other frame is dropped. Before each request
// whatever already waits in the receive buffer is dropped too. After a read time-out, a
// broken frame (header cut off, PDU cut off, length field below 2 or above 254) or a failed
// send the connection is marked stale; the next request first re-opens it to the same host
// and port (one attempt; its "Verbindungsfehler zu ..." is that request's failure and leaves
// the client disconnected). A peer that closed its side while idle is found by the same
// drain and re-opened too.

namespace {

using Uhr = std::chrono::steady_clock;

int restZeitMs(Uhr::time_point ende) {
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now());
    return rest.count() > 0 ? int(rest.count()) : 0;
}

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

TModbusTCPClient::TModbusTCPClient() : FClient(std::make_unique<TTcpVerbindung>()) {}

void TModbusTCPClient::setzeZeitlimits(int verbindenMs, int lesenMs) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    m_verbindenTimeoutMs = verbindenMs;
    m_leseTimeoutMs = lesenMs;
}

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
        FClient->verbinde(host, port, m_verbindenTimeoutMs);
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
    ++m_verbindungsNr;
}

TAusgang TModbusTCPClient::Close() {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (FClient && FClient->istVerbunden())
        FClient->trenne();
    m_veraltet = false;
    m_host.clear(); // closed on purpose: nothing to re-open
    if (IsConnected())
        return {false, QStringLiteral("Immer noch verbunden!")};
    return {};
}

void TModbusTCPClient::VerbindeErneut() {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (FClient->istVerbunden())
        return;
    if (m_host.isEmpty())
        throw TFehler(QStringLiteral("Not connected"));
    verbindeUnterSperre(m_host, m_port);
    ++m_verbindungsNr;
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
    // One deadline for the whole request: a peer that drips bytes gets no more time than
    // one that is silent.
    const auto ende = Uhr::now() + std::chrono::milliseconds(m_leseTimeoutMs);

    QByteArray rahmen;
    rahmen.reserve(TModbusAntwort::kMbapLaenge + 1 + pduAnfrage.size());
    haengeWortAn(rahmen, id);
    haengeWortAn(rahmen, 0);
    haengeWortAn(rahmen, quint16(pduAnfrage.size() + 2));
    rahmen.append(char(unitId));
    rahmen.append(char(fc));
    rahmen.append(pduAnfrage);

    try {
        FClient->schreibeAlles(rahmen.constData(), std::size_t(rahmen.size()), restZeitMs(ende));
    } catch (const TSocketFehler&) {
        m_veraltet = true;
        throw;
    }

    // Frames of no request of ours (a repeated or late answer, another unit's) are dropped
    // and reading goes on until the answer or the deadline. Bytes after the answer answer no
    // request either; the drain before the next request drops them.
    QByteArray empfangen;
    char puffer[512];
    for (;;) {
        const TModbusAntwort a = TModbusAntwort::pruefe(empfangen, id, unitId, quint8(fc));
        if (a.art == TModbusAntwort::Art::Passend) {
            if (a.pdu.isEmpty())
                m_veraltet = true; // no function code: do not trust what may follow
            return a.pdu;
        }
        if (a.art == TModbusAntwort::Art::Kaputt) {
            m_veraltet = true;
            throw TFehler(QStringLiteral("Invalid MBAP header"));
        }
        if (a.art == TModbusAntwort::Art::Fremd) {
            empfangen.remove(0, a.laenge);
            continue;
        }
        const int rest = restZeitMs(ende);
        std::size_t n = 0;
        try {
            if (rest <= 0)
                throw TSocketFehler(QStringLiteral("SocketTimeoutError"),
                                    TTcpVerbindung::kTextLeseTimeout);
            n = FClient->lies(puffer, 1, sizeof puffer, rest);
        } catch (const TSocketFehler&) {
            m_veraltet = true;
            throw;
        }
        if (n == 0) { // the peer closed
            m_veraltet = true;
            if (empfangen.size() < TModbusAntwort::kMbapLaenge)
                throw TFehler(QStringLiteral("Invalid MBAP header"));
            throw TSocketFehler(QStringLiteral("RemoteHostClosedError"),
                                TTcpVerbindung::kTextGegenstelleGeschlossen);
        }
        empfangen.append(puffer, qsizetype(n));
    }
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

// A message shows at most the first 26 bytes (78 characters) of an answer.
QString kurzerDump(const QByteArray& pdu) {
    constexpr qsizetype kMaxBytes = 26;
    if (pdu.size() <= kMaxBytes)
        return IdBytesToHexStr(pdu);
    return IdBytesToHexStr(pdu.left(kMaxBytes)) + QChar(0x2026);
}

bool istAusnahme(const QByteArray& pdu) {
    return pdu.size() >= 2 && (byteAt(pdu, 0) & 0x80);
}

} // namespace

TRegisterListe TModbusTCPClient::AntwortAuswerten(quint8 fc, const QByteArray& pdu) {
    switch (Funktion(fc)) {
    case Funktion::LeseEingang:
        if (pdu.size() >= 2 && byteAt(pdu, 0) == fc)
            return registerAus(pdu, fc);
        if (istAusnahme(pdu))
            throw TModbusAusnahme(QStringLiteral("Modbus exception: %1").arg(byteAt(pdu, 1)));
        throw TFehler(QStringLiteral("Unexpected response to ReadInputRegisters: ") +
                      kurzerDump(pdu));
    case Funktion::LeseHalte:
        if (pdu.size() >= 2 && byteAt(pdu, 0) == fc)
            return registerAus(pdu, fc);
        if (istAusnahme(pdu))
            throw TModbusAusnahme(
                QStringLiteral("Modbus exception: %1. Roh PDU: %2 (ReadHoldingRegisters)")
                    .arg(QString::number(byteAt(pdu, 1)), kurzerDump(pdu)));
        return {}; // too short or another function code: no registers, no failure
    case Funktion::SchreibeEins:
        if (pdu.size() >= 5 && byteAt(pdu, 0) == fc)
            return {};
        if (istAusnahme(pdu))
            throw TFehler(QStringLiteral("Modbus exception: %1   ").arg(byteAt(pdu, 1)) +
                          kurzerDump(pdu));
        throw TFehler(QStringLiteral("Unexpected response to WriteSingleRegister") +
                      kurzerDump(pdu));
    case Funktion::SchreibeViele:
        if (pdu.size() >= 1 && byteAt(pdu, 0) == fc)
            return {};
        if (istAusnahme(pdu))
            throw TFehler(QStringLiteral("Modbus exception: %1").arg(byteAt(pdu, 1)));
        throw TFehler(QStringLiteral("Unexpected response to WriteMultipleRegisters: ") +
                      kurzerDump(pdu));
    }
    throw TFehler(QStringLiteral("Unbekannter Funktionscode %1").arg(fc));
}

TRegisterListe TModbusTCPClient::ReadInputRegisters(quint8 UnitID, quint16 StartAddr,
                                                    quint16 Count) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    return AntwortAuswerten(
        quint8(Funktion::LeseEingang),
        austausch(UnitID, Funktion::LeseEingang, leseAnfrage(StartAddr, Count)));
}

TRegisterListe TModbusTCPClient::ReadHoldingRegisters(quint8 UnitID, quint16 StartAddr,
                                                      quint16 Count) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    return AntwortAuswerten(quint8(Funktion::LeseHalte),
                            austausch(UnitID, Funktion::LeseHalte, leseAnfrage(StartAddr, Count)));
}

void TModbusTCPClient::WriteSingleRegister(quint8 UnitID, quint16 Addr, quint16 Value) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!IsConnected())
        throw TFehler(QStringLiteral("Not connected"));
    AntwortAuswerten(quint8(Funktion::SchreibeEins),
                     austausch(UnitID, Funktion::SchreibeEins, leseAnfrage(Addr, Value)));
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
    AntwortAuswerten(quint8(Funktion::SchreibeViele),
                     austausch(UnitID, Funktion::SchreibeViele, anfrage));
}
