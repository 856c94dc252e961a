#pragma once

// A local HTTPS server for the SMS tests, on 127.0.0.1 with a certificate of the test CA.
// It records each request and answers as told: a status with a body, or not at all.
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

struct TTestAnfrage {
    QByteArray methode, pfad, body;
    QMap<QByteArray, QByteArray> kopf; // header names in lower case
};

class TTestHttpsServer : public QObject {
    // No signals of its own: no moc needed.
public:
    // `zertifikat`: base name of the fixture pair ("server" or "falscher_host").
    explicit TTestHttpsServer(const QString& zertifikat = QStringLiteral("server")) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate::fromPath(fixture(zertifikat + ".pem")).value(0));
        QFile key(fixture(zertifikat + ".key"));
        key.open(QIODevice::ReadOnly);
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificate
        m_server.setSslConfiguration(conf);
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* s = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
                ++verbindungen;
                s->setParent(this);
                connect(s, &QSslSocket::readyRead, this, [this, s] { lies(s); });
            }
        });
    }
    static QString fixture(const QString& name) {
        return QStringLiteral(VELMOR_FIXTURES_DIR "/alarm/") + name;
    }
    static QList<QSslCertificate> ca() { return QSslCertificate::fromPath(fixture("ca.pem")); }

    QUrl url() const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    int status = 201;
    QByteArray antwort = R"({"sid":"SM1","status":"queued"})";
    QByteArray inhaltsArt = "application/json";
    QByteArray zusatzKopf;  // further header lines, each ending "\r\n" (a Location)
    bool schweigen = false; // never answer
    // Keeps the connection open for the next request (keep-alive); `schweigenAb` stops
    // answering from that request on (1-based), on the same connection.
    bool offenLassen = false;
    int schweigenAb = 0;
    // A body of this many bytes, or one without end (chunks until the client goes).
    qint64 körperBytes = -1;
    bool endlos = false;
    QList<TTestAnfrage> anfragen;
    int verbindungen = 0;

private:
    void lies(QSslSocket* s) {
        QByteArray& puffer = m_puffer[s];
        puffer += s->readAll();
        const qsizetype ende = puffer.indexOf("\r\n\r\n");
        if (ende < 0)
            return;
        TTestAnfrage a;
        const QList<QByteArray> zeilen = puffer.left(ende).split('\n');
        const QList<QByteArray> erste = zeilen.value(0).trimmed().split(' ');
        a.methode = erste.value(0);
        a.pfad = erste.value(1);
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const qsizetype p = zeilen[i].indexOf(':');
            if (p > 0)
                a.kopf.insert(zeilen[i].left(p).trimmed().toLower(),
                              zeilen[i].mid(p + 1).trimmed());
        }
        const qsizetype länge = a.kopf.value("content-length").toLongLong();
        if (puffer.size() < ende + 4 + länge)
            return;
        a.body = puffer.mid(ende + 4, länge);
        puffer.clear();
        anfragen.append(a);
        if (schweigen || (schweigenAb > 0 && anfragen.size() >= schweigenAb))
            return;
        QByteArray kopf = "HTTP/1.1 " + QByteArray::number(status) +
                          " X\r\nContent-Type: " + inhaltsArt + "\r\n" + zusatzKopf;
        if (endlos) {
            kopf += "Transfer-Encoding: chunked\r\n\r\n";
            s->write(kopf);
            // 64 KiB chunks whenever the last one has left, until the client hangs up.
            const QByteArray stück =
                QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
            auto* takt = new QTimer(s);
            connect(takt, &QTimer::timeout, s, [s, stück] {
                if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < (1 << 20))
                    s->write(stück);
            });
            takt->start(1);
            return;
        }
        const QByteArray body = körperBytes >= 0 ? QByteArray(körperBytes, 'x') : antwort;
        kopf += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (!offenLassen)
            kopf += "Connection: close\r\n";
        s->write(kopf + "\r\n" + body);
        if (!offenLassen)
            s->disconnectFromHost();
    }

    QSslServer m_server;
    QMap<QSslSocket*, QByteArray> m_puffer;
};
