/*
 * Accepts Modbus TCP clients, cuts each byte stream into MBAP frames and answers every request
 * through an embedded Qt Modbus server that never listens on a socket itself. A 100 ms timer
 * advances the model by elapsed real time times the speed option and copies the model's input
 * registers into that server. Client writes to holding registers flow back into the model through
 * dataWritten. The faults chosen on the command line are keyed to one request number counted
 * across all connections, and per-connection buffers and idle clocks live in m_verbindungen, keyed
 * by socket.
 */
#include "TSimServer.h"

#include "TWaermepumpenModell.h"
#include "common/core/TFehler.h"

#include <QHostAddress>
#include <QModbusDataUnitMap>
#include <QTcpSocket>
#include <algorithm>

namespace {
constexpr int kTaktMs = 100;
// With speed 10000000 a 100 ms tick owes a million steps; only 200000 run, and since
// m_schritteFertig grows by just that, simulated time falls behind instead of skipping steps.
constexpr qint64 kMaxSchritteProTakt = 200000; // keeps the loop responsive at huge speeds
// The header holds the transaction id, protocol id and length field, two bytes each, plus the unit
// id; the length counts unit id and PDU, so a whole frame is 6 + length bytes.
constexpr int kMbapLaenge = 7;
constexpr int kMaxLaengenfeld = 254; // unit id + largest PDU
constexpr quint8 kAusnahmeBit = 0x80;
constexpr quint8 kGatewayZielAntwortetNicht = 0x0B;
constexpr int kServerUnit = 1;

// Big-endian word at pos; the caller makes sure pos + 1 lies inside b. Bytes 0x01 0x2C give 300.
quint16 wort(const QByteArray& b, int pos) {
    return quint16(quint8(b[pos]) << 8 | quint8(b[pos + 1]));
}

// Contiguous table covering every address the model serves.
QModbusDataUnit tabelle(QModbusDataUnit::RegisterType typ, const QMap<quint16, quint16>& regs) {
    if (regs.isEmpty())
        return QModbusDataUnit(typ, 0, 0);
    // The table spans the lowest to the highest key, gaps included, so keys 100 and 105 give start
    // 100 and 6 registers; the cap exists because the count is passed as quint16 and keys 0
    // through 65535 would need 65536.
    const int start = regs.firstKey();
    const int anzahl = std::min(int(regs.lastKey()) - start + 1, 65535);
    return QModbusDataUnit(typ, start, quint16(anzahl));
}

// Function code 3 with code 2 gives the two bytes 0x83 0x02.
QByteArray ausnahmePdu(quint8 fc, quint8 code) {
    QByteArray pdu;
    pdu.append(char(fc | kAusnahmeBit));
    pdu.append(char(code));
    return pdu;
}

QString fcText(quint8 fc, const QByteArray& pdu) {
    QString text = QStringLiteral("FC %1").arg(fc);
    // For reads the second word is the count, for single writes the value; shorter PDUs show only
    // the function code.
    if (pdu.size() >= 5)
        text += QStringLiteral(", Adr %1, Anz/Wert %2").arg(wort(pdu, 1)).arg(wort(pdu, 3));
    return text;
}
} // namespace

// The map must be set before the setData calls, because setData only fills addresses inside it.
// Holding registers come from the model once here; after that the server's copy is what clients
// read and write, while input registers are refreshed on each tick.
TSimServer::TSimServer(TWaermepumpenModell* modell, const TSimOptionen& optionen, QObject* parent)
    : QObject(parent), m_modell(modell), m_opt(optionen), m_register(this), m_tcp(this),
      m_takt(this), m_leerlauf(this) {
    QModbusDataUnitMap karte;
    karte.insert(QModbusDataUnit::InputRegisters,
                 tabelle(QModbusDataUnit::InputRegisters, m_modell->eingangsRegister()));
    karte.insert(QModbusDataUnit::HoldingRegisters,
                 tabelle(QModbusDataUnit::HoldingRegisters, m_modell->halteRegister()));
    m_register.setMap(karte);
    m_register.setServerAddress(kServerUnit);
    const auto& halte = m_modell->halteRegister();
    for (auto it = halte.cbegin(); it != halte.cend(); ++it)
        m_register.setData(QModbusDataUnit::HoldingRegisters, it.key(), it.value());
    // A client served before the first tick thus already reads model values.
    uebertrageEingangsRegister();

    // halteRegisterGeschrieben ignores input-register writes, so the per-tick refresh does not
    // loop back into the model.
    connect(&m_register, &QModbusServer::dataWritten, this, &TSimServer::halteRegisterGeschrieben);
    connect(&m_tcp, &QTcpServer::newConnection, this, &TSimServer::neueVerbindung);
    connect(&m_takt, &QTimer::timeout, this, &TSimServer::takt);
    connect(&m_tcp, &QTcpServer::acceptError, this, &TSimServer::annahmeFehler);
    connect(&m_leerlauf, &QTimer::timeout, this, &TSimServer::pruefeLeerlauf);
}

void TSimServer::annahmeFehler(QAbstractSocket::SocketError) {
    // Qt stops accepting after such an error; without this the simulator would stay deaf
    // even after every client has gone.
    emit meldung(
        QStringLiteral("Verbindung konnte nicht angenommen werden: %1").arg(m_tcp.errorString()));
    m_tcp.pauseAccepting();
    QTimer::singleShot(kAnnahmePauseMs, this, [this] { m_tcp.resumeAccepting(); });
}

// Collects first and disconnects afterwards, because trenne erases entries from the map being
// walked.
void TSimServer::pruefeLeerlauf() {
    QList<QTcpSocket*> alt;
    for (const auto& [socket, v] : m_verbindungen) {
        if (v.letzteAnfrage.hasExpired(qint64(m_opt.leerlaufS) * 1000))
            alt.append(socket);
    }
    for (QTcpSocket* socket : alt)
        trenne(socket, QStringLiteral("ohne Anfrage seit %1 s").arg(m_opt.leerlaufS));
}

void TSimServer::trenne(QTcpSocket* socket, const QString& grund) {
    const auto it = m_verbindungen.find(socket);
    if (it == m_verbindungen.end())
        return;
    emit meldung(QStringLiteral("Verbindung %1 getrennt: %2").arg(it->second.gegenstelle, grund));
    m_verbindungen.erase(it);
    // Because the entry is erased first, verbindungWeg finds nothing if the abort reports a
    // disconnect, and does not schedule a second deletion.
    socket->abort();
    socket->deleteLater();
}

void TSimServer::starte() {
    // On failure no timer has started yet; the address-in-use case gets its own hint.
    if (!m_tcp.listen(QHostAddress(m_opt.bind), m_opt.port)) {
        if (m_tcp.serverError() == QAbstractSocket::AddressInUseError)
            throw TFehler(QStringLiteral("Port %1 an %2 ist bereits belegt. Läuft der Simulator "
                                         "schon, oder ein anderes Programm auf diesem Port?")
                              .arg(m_opt.port)
                              .arg(m_opt.bind));
        throw TFehler(QStringLiteral("Port %1 an %2 kann nicht geöffnet werden: %3")
                          .arg(m_opt.port)
                          .arg(m_opt.bind, m_tcp.errorString()));
    }
    // Simulated time counts from the moment listening works.
    m_uhr.start();
    m_takt.start(kTaktMs);
    // Checks at half the idle limit but at least once a second: 300 s gives 1000 ms, 1 s gives 500
    // ms, so a silent client is closed at most one interval late.
    m_leerlauf.start(std::min(1000, m_opt.leerlaufS * 1000 / 2));
}

void TSimServer::takt() {
    // Steps follow elapsed real time, not timer ticks, so late ticks do not slow the clock.
    const qint64 faellig = qint64(double(m_uhr.elapsed()) * m_opt.speed / 1000.0);
    // Each model step is one simulated second. After 2500 ms at speed 4, 10 steps are due; with 8
    // done, 2 run now. Speed 0 keeps faellig at 0, so nothing runs.
    const qint64 schritte = std::min(faellig - m_schritteFertig, kMaxSchritteProTakt);
    if (schritte <= 0)
        return;
    m_modell->laufe(schritte);
    m_schritteFertig += schritte;
    uebertrageEingangsRegister();
}

void TSimServer::uebertrageEingangsRegister() {
    const auto& regs = m_modell->eingangsRegister();
    for (auto it = regs.cbegin(); it != regs.cend(); ++it)
        m_register.setData(QModbusDataUnit::InputRegisters, it.key(), it.value());
}

void TSimServer::halteRegisterGeschrieben(QModbusDataUnit::RegisterType tabelle, int adresse,
                                          int anzahl) {
    if (tabelle != QModbusDataUnit::HoldingRegisters)
        return;
    // A write of 3 registers at 200 hands 200, 201 and 202 to the model one by one; an address
    // data() cannot read is skipped.
    for (int a = adresse; a < adresse + anzahl; ++a) {
        quint16 wert = 0;
        if (m_register.data(QModbusDataUnit::HoldingRegisters, quint16(a), &wert))
            m_modell->schreibeHalteRegister(quint16(a), wert);
    }
}

void TSimServer::neueVerbindung() {
    // Loops because one newConnection signal can stand for several pending sockets; each gets its
    // map entry and a started idle clock.
    while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
        TVerbindung& v = m_verbindungen[socket];
        v.letzteAnfrage.start();
        v.gegenstelle =
            QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        emit meldung(QStringLiteral("Verbindung von %1").arg(v.gegenstelle));
        // The lambdas use this as context object and look the socket up in the map, returning when
        // it is gone.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { datenDa(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { verbindungWeg(socket); });
    }
}

void TSimServer::verbindungWeg(QTcpSocket* socket) {
    const auto it = m_verbindungen.find(socket);
    if (it == m_verbindungen.end())
        return;
    if (m_opt.verbose)
        emit meldung(QStringLiteral("Verbindung beendet: %1").arg(it->second.gegenstelle));
    m_verbindungen.erase(it);
    socket->deleteLater();
}

void TSimServer::datenDa(QTcpSocket* socket) {
    const auto it = m_verbindungen.find(socket);
    if (it == m_verbindungen.end())
        return;
    it->second.puffer += socket->readAll();
    // Any incoming bytes, even a partial frame, reset the idle clock.
    it->second.letzteAnfrage.start();
    QByteArray& puffer = it->second.puffer;
    while (puffer.size() >= kMbapLaenge) {
        const int laenge = wort(puffer, 4);
        // The protocol id must be 0, and a length below 2 would leave no function code after the
        // unit id.
        if (wort(puffer, 2) != 0 || laenge < 2 || laenge > kMaxLaengenfeld) {
            // Without a sane length field the stream cannot be framed again.
            emit meldung(QStringLiteral("Ungültiger Modbus-Rahmen von %1, Verbindung getrennt")
                             .arg(it->second.gegenstelle));
            puffer.clear();
            socket->disconnectFromHost();
            return;
        }
        // A read request has length 6 (unit id plus five PDU bytes), so it waits until 12 bytes
        // are buffered.
        if (puffer.size() < 6 + laenge)
            return;
        const QByteArray rahmen = puffer.left(6 + laenge);
        puffer.remove(0, 6 + laenge);
        bearbeite(socket, rahmen);
        // bearbeite may disconnect, or erase the entry through sende and trenne, which leaves the
        // puffer reference dangling; the loop must stop then.
        if (m_verbindungen.find(socket) == m_verbindungen.end() ||
            socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// For FC 3, 4 and 16 the whole range counts: address 10 with count 3 hits a configured 12. Other
// codes test only the start address, a count of 0 counts as 1, and the cap keeps the range inside
// the address space.
bool TSimServer::betrifftAusnahme(quint8 fc, quint16 adr, quint16 anzahl) const {
    if (m_opt.ausnahmeAdressen.isEmpty())
        return false;
    int letzte = adr;
    if (fc == 3 || fc == 4 || fc == 16)
        letzte = int(adr) + std::max<int>(anzahl, 1) - 1;
    for (int a = adr; a <= std::min(letzte, 65535); ++a) {
        if (m_opt.ausnahmeAdressen.contains(quint16(a)))
            return true;
    }
    return false;
}

// Order matters: silence and forced disconnects come before any answer, the unit check and
// configured exceptions before the register server, and mangling before the header so its length
// matches.
void TSimServer::bearbeite(QTcpSocket* socket, const QByteArray& rahmen) {
    const qint64 nr = ++m_anfragen;
    // The framing check guarantees length >= 2, so the frame has at least 8 bytes and both the
    // unit id and the function code exist.
    const quint8 unit = quint8(rahmen[6]);
    const QByteArray pdu = rahmen.mid(kMbapLaenge);
    const quint8 fc = quint8(pdu[0]);
    const QString gegenstelle = m_verbindungen[socket].gegenstelle;
    const QString anfrage = QStringLiteral("Anfrage %1 von %2: Unit %3, %4")
                                .arg(nr)
                                .arg(gegenstelle)
                                .arg(unit)
                                .arg(fcText(fc, pdu));

    // With stilleNach 5, requests 1 to 5 are answered and every later one is swallowed while the
    // connection stays open.
    if (m_opt.stilleNach > 0 && nr > m_opt.stilleNach) {
        if (m_opt.verbose)
            emit meldung(anfrage + QStringLiteral(" -> keine Antwort (Stille)"));
        return;
    }
    // trennenAlle 3 drops the connection on requests 3, 6, 9 without an answer; nr counts silenced
    // requests too.
    if (m_opt.trennenAlle > 0 && nr % m_opt.trennenAlle == 0) {
        if (m_opt.verbose)
            emit meldung(anfrage + QStringLiteral(" -> Verbindung getrennt"));
        socket->disconnectFromHost();
        return;
    }

    QByteArray antwort;
    QString ergebnis;
    const quint16 adr = pdu.size() >= 5 ? wort(pdu, 1) : 0;
    const quint16 anzahl = pdu.size() >= 5 ? wort(pdu, 3) : 0;
    if (!m_opt.jedeUnit && unit != m_opt.unit) {
        antwort = ausnahmePdu(fc, kGatewayZielAntwortetNicht);
        ergebnis = QStringLiteral("fremde Unit, Ausnahme %1").arg(kGatewayZielAntwortetNicht);
    } else if (betrifftAusnahme(fc, adr, anzahl)) {
        antwort = ausnahmePdu(fc, quint8(m_opt.ausnahmeCode));
        ergebnis = QStringLiteral("Ausnahme %1").arg(m_opt.ausnahmeCode);
    } else {
        // The unit id has been checked already, so only the PDU, without the exception bit, goes
        // to the register server.
        const QModbusRequest req(QModbusPdu::FunctionCode(fc & ~kAusnahmeBit), pdu.mid(1));
        const QModbusResponse r = m_register.beantworte(req);
        // The response is turned back into raw PDU bytes, with the exception bit set when the
        // server refused the request.
        antwort.append(char(quint8(r.functionCode()) | (r.isException() ? kAusnahmeBit : 0)));
        antwort.append(r.data());
        ergebnis = r.isException() ? QStringLiteral("Ausnahme %1").arg(int(r.exceptionCode()))
                                   : QStringLiteral("ok");
    }

    if (m_opt.verstuemmelnAlle > 0 && nr % m_opt.verstuemmelnAlle == 0) {
        // Framing, ids and function code stay intact, so the client takes it for its answer;
        // the data behind the function code is lost.
        antwort.truncate(1);
        ergebnis += QStringLiteral(", verstümmelt");
    }

    // A 5-byte answer gives length 6, because the length field also counts the unit id.
    QByteArray kopf;
    kopf.append(rahmen.left(4)); // transaction and protocol id
    const int laenge = antwort.size() + 1;
    kopf.append(char(laenge >> 8));
    kopf.append(char(laenge & 0xFF));
    kopf.append(char(unit));
    QByteArray ausgang = kopf + antwort;
    // A 9-byte answer is cut to 7 + 4 of its 16 bytes; a one-byte answer, as after mangling, keeps
    // 7 + 1 bytes and so goes out whole.
    if (m_opt.kuerzenAlle > 0 && nr % m_opt.kuerzenAlle == 0) {
        // The header announces the whole answer; only part of it follows.
        ausgang.truncate(kMbapLaenge + std::max<qsizetype>(1, antwort.size() / 2));
        ergebnis += QStringLiteral(", abgeschnitten");
    }
    if (m_opt.verbose)
        emit meldung(anfrage + QStringLiteral(" -> ") + ergebnis);
    sende(socket, ausgang);
}

void TSimServer::sende(QTcpSocket* socket, const QByteArray& rahmen) {
    // The backlog is checked before writing, so the answer that crosses the limit is still queued
    // and the next request drops the client.
    if (socket->bytesToWrite() > kMaxAusstehendBytes) {
        trenne(socket, QStringLiteral("nimmt die Antworten nicht ab"));
        return;
    }
    if (m_opt.verzoegerungMs <= 0) {
        socket->write(rahmen);
        return;
    }
    // The socket as context object drops the answer when the connection is gone meanwhile.
    QTimer::singleShot(m_opt.verzoegerungMs, socket, [socket, rahmen] {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write(rahmen);
    });
}
