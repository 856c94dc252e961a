/*
 * Implements the TCP socket on POSIX calls with deadlines. verbinde resolves the host and tries
 * each address non-blocking against one overall deadline, then makes the socket blocking with
 * TCP_NODELAY. schreibeAlles sends without blocking and waits in poll while the send buffer is
 * full. lies blocks in recv with SO_RCVTIMEO set to the time left, and verwirfWartendes drains
 * without blocking. The descriptor sits in an atomic that trenne swaps to -1, so istVerbunden may
 * be read from another thread and the socket is closed only once. Failures become TSocketFehler,
 * whose kind comes from artVon.
 */
#include "modbus/core/TTcpVerbindung.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;

// Untranslated system text, so the operator sees the same words whatever the locale.
QString systemText(int fehler) {
    const char* t = strerrordesc_np(fehler);
    // For a number it does not know, strerrordesc_np gives null, and the text falls back to "Error
    // N".
    return t ? QString::fromUtf8(t) : QStringLiteral("Error %1").arg(fehler);
}

// Maps errno to the kind names callers compare against; every other number is "NetworkError".
QString artVon(int fehler) {
    switch (fehler) {
    case ECONNREFUSED:
        return QStringLiteral("ConnectionRefusedError");
    case ETIMEDOUT:
        return QStringLiteral("SocketTimeoutError");
    case ECONNRESET:
    case EPIPE:
        return QStringLiteral("RemoteHostClosedError");
    default:
        return QStringLiteral("NetworkError");
    }
}

int restMs(Uhr::time_point ende) {
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now());
    // Clamped to 0: poll treats a negative count as "wait for ever", but 0 returns at once.
    return rest.count() > 0 ? int(rest.count()) : 0;
}

// poll() for one event, restarted after signals. Returns >0 ready, 0 time-out, <0 error.
int warte(int fd, short ereignis, Uhr::time_point ende) {
    for (;;) {
        pollfd p{fd, ereignis, 0};
        const int r = ::poll(&p, 1, restMs(ende));
        // A signal restarts poll with the time left, so it never stretches the deadline.
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

} // namespace

TTcpVerbindung::~TTcpVerbindung() {
    trenne();
}

void TTcpVerbindung::verbinde(const QString& host, quint16 port, int timeoutMs) {
    // Closes any previous socket, so a reconnect never leaks the old descriptor.
    trenne();
    const auto ende = Uhr::now() + std::chrono::milliseconds(timeoutMs);

    addrinfo hinweis{};
    // AF_UNSPEC lets both IPv4 and IPv6 addresses be tried.
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    hinweis.ai_protocol = IPPROTO_TCP;
    addrinfo* liste = nullptr;
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray portBytes = QByteArray::number(port);
    const int gai = ::getaddrinfo(hostBytes.constData(), portBytes.constData(), &hinweis, &liste);
    if (gai != 0 || !liste)
        throw TSocketFehler(QStringLiteral("HostNotFoundError"), kTextHostUnbekannt);

    int letzterFehler = ETIMEDOUT;
    int fd = -1;
    // Stops at the first address that connects (fd >= 0).
    for (addrinfo* a = liste; a && fd < 0; a = a->ai_next) {
        const int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (s < 0) {
            letzterFehler = errno;
            continue;
        }
        int r = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            // All addresses share one deadline; time spent on one is lost to the next.
            const int w = warte(s, POLLOUT, ende);
            if (w == 0) {
                ::close(s);
                letzterFehler = ETIMEDOUT;
                break; // the whole time is used up
            }
            int soFehler = 0;
            socklen_t len = sizeof soFehler;
            // A poll failure leaves its errno; otherwise SO_ERROR holds the outcome of the pending
            // connect.
            if (w < 0)
                soFehler = errno;
            else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &soFehler, &len) < 0)
                soFehler = errno;
            r = soFehler == 0 ? 0 : -1;
            // errno is set to that outcome, so the shared r < 0 branch below records it like an
            // immediate failure.
            errno = soFehler;
        }
        if (r < 0) {
            letzterFehler = errno;
            ::close(s);
            continue;
        }
        fd = s;
    }
    ::freeaddrinfo(liste);

    if (fd < 0) {
        // A time-out gets the fixed "Connect timed out" text, not the system wording.
        if (letzterFehler == ETIMEDOUT)
            throw TSocketFehler(artVon(ETIMEDOUT), kTextVerbindungTimeout);
        throw TSocketFehler(artVon(letzterFehler), systemText(letzterFehler));
    }
    // Requests are small and answered one by one: do not let Nagle hold them back.
    const int eins = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
    // Reads block in the kernel with SO_RCVTIMEO (one system call per read, as cheap as a
    // bare loop); sends and the drain pass MSG_DONTWAIT.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The cached read time-out belonged to the old descriptor. -1 makes the first lies set
    // SO_RCVTIMEO on this one.
    m_leseTimeoutMs = -1;
    // Published last with release, so a thread that sees the fd also sees it fully set up.
    m_fd.store(fd, std::memory_order_release);
}

void TTcpVerbindung::trenne() noexcept {
    // exchange hands the descriptor to exactly one caller, so two concurrent calls cannot close it
    // twice.
    const int fd = m_fd.exchange(-1, std::memory_order_acq_rel);
    if (fd >= 0)
        ::close(fd);
}

void TTcpVerbindung::schreibeAlles(const char* daten, std::size_t n, int timeoutMs) {
    const int fd = m_fd.load(std::memory_order_acquire);
    if (fd < 0)
        throw TSocketFehler(QStringLiteral("NetworkError"), kTextNichtVerbunden);
    const auto ende = Uhr::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t gesendet = 0;
    while (gesendet < n) {
        // MSG_NOSIGNAL: a closed peer must give a failure, not SIGPIPE.
        const ssize_t r = ::send(fd, daten + gesendet, n - gesendet, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            gesendet += std::size_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // A full send buffer means waiting for writability until the deadline. A poll time-out
        // throws the socket time-out kind.
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int w = warte(fd, POLLOUT, ende);
            if (w == 0)
                throw TSocketFehler(artVon(ETIMEDOUT), QStringLiteral("Write timed out"));
            if (w < 0)
                throw TSocketFehler(artVon(errno), systemText(errno));
            continue;
        }
        const int e = errno;
        throw TSocketFehler(artVon(e), systemText(e));
    }
}

void TTcpVerbindung::setzeLeseTimeout(int fd, int ms) {
    // Skips the system call when the same time-out is already set.
    if (ms == m_leseTimeoutMs)
        return;
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 µs.
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    m_leseTimeoutMs = ms;
}

std::size_t TTcpVerbindung::lies(char* ziel, std::size_t mindestens, std::size_t hoechstens,
                                 int timeoutMs) {
    const int fd = m_fd.load(std::memory_order_acquire);
    if (fd < 0)
        throw TSocketFehler(QStringLiteral("NetworkError"), kTextNichtVerbunden);
    const auto ende = Uhr::now() + std::chrono::milliseconds(timeoutMs);
    int warteMs = timeoutMs;
    std::size_t gelesen = 0;
    // Each recv may take up to hoechstens - gelesen bytes, so the count can exceed mindestens.
    while (gelesen < mindestens) {
        if (warteMs <= 0) // SO_RCVTIMEO 0 would mean "wait for ever"
            throw TSocketFehler(artVon(ETIMEDOUT), kTextLeseTimeout);
        setzeLeseTimeout(fd, warteMs);
        const ssize_t r = ::recv(fd, ziel + gelesen, hoechstens - gelesen, 0);
        if (r > 0) {
            gelesen += std::size_t(r);
            // With a 1000 ms time-out and the first bytes after 300 ms, the next recv waits at
            // most 700 ms.
            warteMs = restMs(ende); // the time-out covers the whole read
            continue;
        }
        // The short count tells the caller the peer closed before mindestens bytes came.
        if (r == 0)
            return gelesen; // peer closed
        if (errno == EINTR) {
            warteMs = restMs(ende);
            continue;
        }
        // An expired SO_RCVTIMEO shows as EAGAIN/EWOULDBLOCK.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            throw TSocketFehler(artVon(ETIMEDOUT), kTextLeseTimeout);
        const int e = errno;
        throw TSocketFehler(artVon(e), systemText(e));
    }
    return gelesen;
}

// Reads until the buffer is empty. EAGAIN means it is drained and the link is still open (true). A
// zero read means the peer closed, and any other error means failure (false).
bool TTcpVerbindung::verwirfWartendes() noexcept {
    const int fd = m_fd.load(std::memory_order_acquire);
    if (fd < 0)
        return false;
    char puffer[512];
    for (;;) {
        const ssize_t r = ::recv(fd, puffer, sizeof puffer, MSG_DONTWAIT);
        if (r > 0)
            continue;
        if (r == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}
