#pragma once

// Qt's own Modbus TCP server on 127.0.0.1 (ephemeral port) in a thread of its own, so the
// blocking client under test can run on the calling thread. Unit id 1, registers 0..9999 of
// both input and holding kind. Stops in its destructor.

#include <QModbusDataUnitMap>
#include <QModbusTcpServer>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <functional>
#include <stdexcept>

// Counts the requests it answers; a test may act on the n-th one (in the server's thread,
// before the answer goes out).
class TZaehlenderModbusServer : public QModbusTcpServer {
public:
    std::atomic<int> anfragen{0};
    std::function<void(int)> beiAnfrage;

protected:
    QModbusResponse processRequest(const QModbusPdu& anfrage) override {
        const int n = ++anfragen;
        if (beiAnfrage)
            beiAnfrage(n);
        return QModbusTcpServer::processRequest(anfrage);
    }
};

class TTestModbusServer {
public:
    // `port` 0: any free port.
    explicit TTestModbusServer(quint16 port = 0) {
        m_kontext.moveToThread(&m_faden);
        m_faden.start();
        imFaden([this, port] {
            m_server = new TZaehlenderModbusServer;
            QModbusDataUnitMap karte;
            karte.insert(QModbusDataUnit::InputRegisters,
                         {QModbusDataUnit::InputRegisters, 0, 10000});
            karte.insert(QModbusDataUnit::HoldingRegisters,
                         {QModbusDataUnit::HoldingRegisters, 0, 10000});
            m_server->setMap(karte);
            m_server->setServerAddress(1);
            m_server->setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                             QStringLiteral("127.0.0.1"));
            m_server->setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
            if (m_server->connectDevice())
                if (auto* tcp = m_server->findChild<QTcpServer*>())
                    m_port = tcp->serverPort();
        });
        if (m_port == 0)
            throw std::runtime_error("TTestModbusServer: listen failed");
    }

    ~TTestModbusServer() {
        imFaden([this] {
            m_server->disconnectDevice();
            delete m_server;
        });
        m_faden.quit();
        m_faden.wait();
    }

    quint16 port() const { return m_port; }
    // Requests answered so far.
    int anfragen() const { return m_server->anfragen.load(); }
    // Runs `f(n)` in the server's thread when request n arrives, before it is answered.
    void beiAnfrage(std::function<void(int)> f) {
        imFaden([&] { m_server->beiAnfrage = std::move(f); });
    }

    void setzeRegister(QModbusDataUnit::RegisterType art, int start, const QList<quint16>& werte) {
        imFaden([&] { m_server->setData(QModbusDataUnit(art, start, werte)); });
    }

    QList<quint16> register_(QModbusDataUnit::RegisterType art, int start, int anzahl) {
        QModbusDataUnit einheit(art, start, quint16(anzahl));
        imFaden([&] { m_server->data(&einheit); });
        return einheit.values();
    }

private:
    template <typename F> void imFaden(F f) {
        QMetaObject::invokeMethod(&m_kontext, f, Qt::BlockingQueuedConnection);
    }

    QThread m_faden;
    QObject m_kontext;
    TZaehlenderModbusServer* m_server = nullptr;
    quint16 m_port = 0;
};
