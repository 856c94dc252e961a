#pragma once

// The physical limit of this machine for the Modbus benchmarks: a blocking request-response
// loop on a bare socket to the same server, with no framing checks at all.
#include <QByteArray>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

class RoheModbusSchleife {
public:
    explicit RoheModbusSchleife(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
            std::perror("connect");
            std::exit(1);
        }
        const int eins = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
    }
    ~RoheModbusSchleife() { ::close(m_fd); }
    RoheModbusSchleife(const RoheModbusSchleife&) = delete;
    RoheModbusSchleife& operator=(const RoheModbusSchleife&) = delete;

    // Sends `rahmen` with the next transaction id, reads the 7-byte header and the rest.
    void austausch(QByteArray rahmen) {
        ++m_tid;
        rahmen[0] = char(m_tid >> 8);
        rahmen[1] = char(m_tid & 0xFF);
        if (::send(m_fd, rahmen.constData(), std::size_t(rahmen.size()), 0) != rahmen.size())
            std::exit(1);
        char puffer[300];
        liesGenau(puffer, 7);
        liesGenau(puffer + 7, std::size_t(quint8(puffer[4]) * 256 + quint8(puffer[5]) - 1));
    }

    // One read request (function code 3 or 4) of `anzahl` registers (at most 125).
    void lies(quint8 fc, quint16 adr, quint16 anzahl = 1) {
        const char rahmen[12] = {0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 6,
                                 1,
                                 char(fc),
                                 char(adr >> 8),
                                 char(adr & 0xFF),
                                 char(anzahl >> 8),
                                 char(anzahl & 0xFF)};
        austausch(QByteArray(rahmen, sizeof rahmen));
    }

private:
    void liesGenau(char* ziel, std::size_t n) {
        std::size_t g = 0;
        while (g < n) {
            const ssize_t r = ::recv(m_fd, ziel + g, n - g, 0);
            if (r <= 0)
                std::exit(1);
            g += std::size_t(r);
        }
    }
    int m_fd = -1;
    quint16 m_tid = 0;
};
