#pragma once

#include "TSimOptionen.h"

#include <QElapsedTimer>
#include <QModbusTcpServer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <map>
#include <random>

class TWaermepumpenModell;
class QTcpSocket;

// Qt's Modbus server holds the register tables and answers the function codes; we hand it
// the request PDUs ourselves, so it never opens a socket of its own.
class TSimRegisterServer : public QModbusTcpServer {
public:
    using QModbusTcpServer::QModbusTcpServer;
    QModbusResponse beantworte(const QModbusPdu& anfrage) { return processRequest(anfrage); }
};

// Modbus TCP front of the simulator: accepts connections, cuts MBAP frames, applies the
// chosen faults, lets the register server answer, and keeps the registers in step with the
// model as simulated time passes.
class TSimServer : public QObject {
    Q_OBJECT
public:
    TSimServer(TWaermepumpenModell* modell, const TSimOptionen& optionen,
               QObject* parent = nullptr);

    // Listens on the chosen address and port and starts the simulation clock.
    // Raises TFehler with a German text when the port cannot be opened.
    void starte();
    quint16 port() const { return m_tcp.serverPort(); }

signals:
    // One line of output for the operator.
    void meldung(const QString& zeile);

private:
    struct TVerbindung {
        QByteArray puffer;
        QString gegenstelle;
        QElapsedTimer letzteAnfrage;
    };

    // Answers a client has not taken yet; beyond this it reads nothing and is dropped, so
    // one client cannot eat the memory the others need.
    static constexpr qint64 kMaxAusstehendBytes = 256 * 1024;
    // After a failed accept (no file descriptors left) accepting resumes after this pause.
    static constexpr int kAnnahmePauseMs = 500;

    void neueVerbindung();
    void datenDa(QTcpSocket* socket);
    void verbindungWeg(QTcpSocket* socket);
    void trenne(QTcpSocket* socket, const QString& grund);
    void annahmeFehler(QAbstractSocket::SocketError fehler);
    void pruefeLeerlauf();
    void bearbeite(QTcpSocket* socket, const QByteArray& rahmen);
    void sende(QTcpSocket* socket, const QByteArray& rahmen);
    void takt();
    void uebertrageEingangsRegister();
    void halteRegisterGeschrieben(QModbusDataUnit::RegisterType tabelle, int adresse, int anzahl);
    bool betrifftAusnahme(quint8 fc, quint16 adr, quint16 anzahl) const;

    TWaermepumpenModell* m_modell;
    TSimOptionen m_opt;
    TSimRegisterServer m_register;
    QTcpServer m_tcp;
    QTimer m_takt;
    QTimer m_leerlauf;
    QElapsedTimer m_uhr;
    qint64 m_schritteFertig = 0;
    qint64 m_anfragen = 0;
    std::map<QTcpSocket*, TVerbindung> m_verbindungen;
};
