#pragma once

// A scripted TCP peer for tests: listens on 127.0.0.1 (ephemeral port), reads Modbus TCP
// request frames (7-byte header plus the announced length) and answers each with the next
// step of its script: chosen bytes, after a chosen delay, optionally closing the connection
// afterwards. A new connection replaces the current one. Runs on its own thread and stops
// in its destructor. Header-only; plain POSIX sockets so it needs no event loop.

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class TSkriptPeer {
public:
    struct Schritt {
        QByteArray antwort;      // sent after the request was read (may be empty)
        int verzoegerungMs = 0;  // wait before answering
        bool schliessen = false; // close the connection after answering
        int tropfenMs = 0;       // > 0: send the answer one byte at a time, this far apart
    };

    explicit TSkriptPeer(QList<Schritt> skript = {}) : m_skript(std::move(skript)) {
        m_lauscher = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int eins = 1;
        ::setsockopt(m_lauscher, SOL_SOCKET, SO_REUSEADDR, &eins, sizeof eins);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(m_lauscher, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 ||
            ::listen(m_lauscher, 8) < 0)
            throw std::runtime_error("TSkriptPeer: bind/listen failed");
        socklen_t len = sizeof a;
        ::getsockname(m_lauscher, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (::pipe2(m_stopp, O_CLOEXEC) < 0)
            throw std::runtime_error("TSkriptPeer: pipe failed");
        m_faden = std::thread([this] { lauf(); });
    }

    ~TSkriptPeer() {
        const char c = 0;
        [[maybe_unused]] const auto r = ::write(m_stopp[1], &c, 1);
        m_faden.join();
        ::close(m_lauscher);
        ::close(m_stopp[0]);
        ::close(m_stopp[1]);
    }

    TSkriptPeer(const TSkriptPeer&) = delete;
    TSkriptPeer& operator=(const TSkriptPeer&) = delete;

    quint16 port() const { return m_port; }
    // Complete request frames in the order they came.
    QList<QByteArray> anfragen() const {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_anfragen;
    }
    int verbindungen() const { return m_verbindungen.load(); }
    // Script steps fully carried out (answer sent, connection closed if asked).
    int erledigt() const { return m_erledigt.load(); }

    // Frame helper: MBAP header with the right length around a PDU.
    static QByteArray rahmen(const QByteArray& pdu, quint16 tid = 1, quint8 unit = 1) {
        QByteArray r;
        r.append(char(tid >> 8)).append(char(tid & 0xFF)).append('\0').append('\0');
        const int l = int(pdu.size()) + 1;
        r.append(char(l >> 8)).append(char(l & 0xFF)).append(char(unit));
        return r + pdu;
    }

private:
    // Waits for fd to become readable; false when the peer is told to stop.
    bool warteLesbar(int fd) const {
        pollfd p[2] = {{m_stopp[0], POLLIN, 0}, {fd, POLLIN, 0}};
        for (;;) {
            const int r = ::poll(p, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            return r > 0 && !p[0].revents;
        }
    }

    // Sleeps unless told to stop; false when stopped.
    bool schlafe(int ms) const {
        pollfd p{m_stopp[0], POLLIN, 0};
        for (;;) {
            const int r = ::poll(&p, 1, ms);
            if (r < 0 && errno == EINTR)
                continue;
            return r == 0;
        }
    }

    // The client may have gone already: a failed send is part of the scripts.
    static void sende(int fd, const QByteArray& daten) {
        std::size_t gesendet = 0;
        while (gesendet < std::size_t(daten.size())) {
            const ssize_t r = ::send(fd, daten.constData() + gesendet,
                                     std::size_t(daten.size()) - gesendet, MSG_NOSIGNAL);
            if (r <= 0)
                return;
            gesendet += std::size_t(r);
        }
    }

    // Reads exactly n bytes; false on close, stop or error.
    bool liesGenau(int fd, char* ziel, std::size_t n) const {
        std::size_t gelesen = 0;
        while (gelesen < n) {
            if (!warteLesbar(fd))
                return false;
            const ssize_t r = ::recv(fd, ziel + gelesen, n - gelesen, 0);
            if (r <= 0)
                return false;
            gelesen += std::size_t(r);
        }
        return true;
    }

    void lauf() {
        int verbindung = -1;
        qsizetype schritt = 0;
        for (;;) {
            pollfd p[3] = {
                {m_stopp[0], POLLIN, 0}, {m_lauscher, POLLIN, 0}, {verbindung, POLLIN, 0}};
            const int r = ::poll(p, verbindung >= 0 ? 3 : 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 || p[0].revents)
                break;
            if (p[1].revents & POLLIN) {
                const int neu = ::accept4(m_lauscher, nullptr, nullptr, SOCK_CLOEXEC);
                if (neu >= 0) {
                    if (verbindung >= 0)
                        ::close(verbindung);
                    verbindung = neu;
                    ++m_verbindungen;
                }
                continue;
            }
            if (verbindung < 0 || !p[2].revents)
                continue;
            char kopf[7];
            if (!liesGenau(verbindung, kopf, 7)) {
                ::close(verbindung);
                verbindung = -1;
                continue;
            }
            const int laenge = quint8(kopf[4]) * 256 + quint8(kopf[5]);
            QByteArray anfrage(kopf, 7);
            QByteArray rest(laenge > 1 ? laenge - 1 : 0, '\0');
            if (!rest.isEmpty() && !liesGenau(verbindung, rest.data(), std::size_t(rest.size()))) {
                ::close(verbindung);
                verbindung = -1;
                continue;
            }
            anfrage += rest;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_anfragen.append(anfrage);
            }
            if (schritt >= m_skript.size())
                continue; // no more script: stay silent
            const Schritt s = m_skript.at(schritt++);
            if (s.verzoegerungMs > 0 && !schlafe(s.verzoegerungMs))
                break;
            if (s.tropfenMs > 0) {
                bool gestoppt = false;
                for (qsizetype i = 0; i < s.antwort.size() && !gestoppt; ++i) {
                    sende(verbindung, s.antwort.mid(i, 1));
                    gestoppt = i + 1 < s.antwort.size() && !schlafe(s.tropfenMs);
                }
                if (gestoppt)
                    break;
            } else {
                sende(verbindung, s.antwort);
            }
            if (s.schliessen) {
                ::close(verbindung);
                verbindung = -1;
            }
            ++m_erledigt;
        }
        if (verbindung >= 0)
            ::close(verbindung);
    }

    QList<Schritt> m_skript;
    int m_lauscher = -1;
    int m_stopp[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<int> m_verbindungen{0};
    std::atomic<int> m_erledigt{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_anfragen;
    std::thread m_faden;
};
