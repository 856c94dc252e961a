/*
 * Runs Qt's Modbus TCP server on a thread of its own, so a test may block its own thread on a
 * client and the server still answers. The server object is created here and moved to that thread.
 * Every setup, register access and teardown then goes through a blocking queued invokeMethod,
 * which runs on the server thread while the caller waits. The port is picked beforehand with a
 * probe listener. ok() reports whether connectDevice succeeded.
 */
#pragma once

// A real Modbus TCP server (Qt's) on 127.0.0.1 in its own thread, for tests whose client
// blocks the test thread. Registers are set and read across threads through invokeMethod.
#include <QModbusTcpServer>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

class TModbusTestServer {
public:
    TModbusTestServer() {
        m_thread.start();
        m_server = new QModbusTcpServer;
        m_server->moveToThread(&m_thread);
        // A free ephemeral port: Qt's server does not report the one it was given.
        QTcpServer probe;
        // Listening on port 0 lets the system choose; the number is read and the probe closed so
        // the Modbus server can bind it.
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        bool ok = false;
        QMetaObject::invokeMethod(
            m_server,
            [this, &ok]() {
                // Addresses 0 to 1999 of input and holding registers exist.
                QModbusDataUnitMap map;
                map.insert(QModbusDataUnit::InputRegisters,
                           {QModbusDataUnit::InputRegisters, 0, 2000});
                map.insert(QModbusDataUnit::HoldingRegisters,
                           {QModbusDataUnit::HoldingRegisters, 0, 2000});
                m_server->setMap(map);
                m_server->setServerAddress(1);
                m_server->setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                                 QStringLiteral("127.0.0.1"));
                m_server->setConnectionParameter(QModbusDevice::NetworkPortParameter, m_port);
                // Capturing ok by reference works because the blocking call returns only after the
                // lambda has run.
                ok = m_server->connectDevice();
            },
            Qt::BlockingQueuedConnection);
        m_ok = ok;
    }
    ~TModbusTestServer() {
        // The server is disconnected and deleted on its own thread, before that thread is told to
        // quit and joined.
        QMetaObject::invokeMethod(
            m_server,
            [this]() {
                m_server->disconnectDevice();
                delete m_server;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_ok; }
    quint16 port() const { return m_port; }

    void setInput(int adr, quint16 wert) { set(QModbusDataUnit::InputRegisters, adr, wert); }
    void setHolding(int adr, quint16 wert) { set(QModbusDataUnit::HoldingRegisters, adr, wert); }
    quint16 holding(int adr) {
        // v starts at 0 and keeps that value if data() writes nothing.
        quint16 v = 0;
        QMetaObject::invokeMethod(
            m_server,
            [&]() { m_server->data(QModbusDataUnit::HoldingRegisters, quint16(adr), &v); },
            Qt::BlockingQueuedConnection);
        return v;
    }

private:
    void set(QModbusDataUnit::RegisterType t, int adr, quint16 wert) {
        QMetaObject::invokeMethod(
            m_server, [=, this]() { m_server->setData(t, quint16(adr), wert); },
            Qt::BlockingQueuedConnection);
    }
    QThread m_thread;
    QModbusTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    bool m_ok = false;
};
