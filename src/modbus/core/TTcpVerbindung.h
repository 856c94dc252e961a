#pragma once

#include "common/core/TFehler.h"

#include <QString>
#include <atomic>
#include <cstddef>

// A failure of the socket itself. The text is the socket's own English message; art names
// the kind ("ConnectionRefusedError", "SocketTimeoutError", "HostNotFoundError",
// "RemoteHostClosedError", "NetworkError") for callers that show it.
class TSocketFehler : public TFehler {
public:
    TSocketFehler(QString art, QString text) : TFehler(std::move(text)), m_art(std::move(art)) {}
    const QString& art() const noexcept { return m_art; }

private:
    QString m_art;
};

// Blocking TCP client socket on plain POSIX sockets. Connect and read wait with poll(), so
// the time-outs hold without an event loop and the object may be used from any thread
// (one thread at a time; the caller serialises). istVerbunden() may be asked from anywhere.
class TTcpVerbindung {
public:
    static inline const QString kTextLeseTimeout = QStringLiteral("Read timed out");
    static inline const QString kTextVerbindungTimeout = QStringLiteral("Connect timed out");
    static inline const QString kTextNichtVerbunden = QStringLiteral("Socket is not connected");
    static inline const QString kTextGegenstelleGeschlossen =
        QStringLiteral("Connection closed by peer");
    static inline const QString kTextHostUnbekannt = QStringLiteral("Host not found");

    TTcpVerbindung() = default;
    ~TTcpVerbindung();
    TTcpVerbindung(const TTcpVerbindung&) = delete;
    TTcpVerbindung& operator=(const TTcpVerbindung&) = delete;

    // Tries every address of host in turn within timeoutMs overall. Throws TSocketFehler.
    void verbinde(const QString& host, quint16 port, int timeoutMs);
    void trenne() noexcept;
    bool istVerbunden() const noexcept { return m_fd.load(std::memory_order_acquire) >= 0; }

    // Writes the whole buffer or throws TSocketFehler.
    void schreibeAlles(const char* daten, std::size_t n, int timeoutMs);
    // Reads at least `mindestens` and at most `hoechstens` bytes (whatever has arrived by
    // then); returns the count, less than `mindestens` only when the peer closed. Throws
    // TSocketFehler "Read timed out" when they did not come within timeoutMs in all, or on a
    // socket error.
    std::size_t lies(char* ziel, std::size_t mindestens, std::size_t hoechstens, int timeoutMs);
    // Drops whatever already waits in the receive buffer. False when the peer has closed
    // its side (or the socket failed): the connection is of no further use.
    bool verwirfWartendes() noexcept;

private:
    void setzeLeseTimeout(int fd, int ms);

    std::atomic<int> m_fd{-1};
    int m_leseTimeoutMs = -1; // SO_RCVTIMEO now set, to skip needless system calls
};
