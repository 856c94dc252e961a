/*
 * Turns SIGTERM and SIGHUP into a Qt signal through a pipe. The handler writes the signal number
 * as one byte, and a socket notifier on the read end calls lesen from the event loop. The previous
 * handlers are kept for the destructor to put back.
 */
#include "common/core/TBeendenSignale.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Velmor {

namespace {

int gRohr[2] = {-1, -1};
struct sigaction gVorherTerm {};
struct sigaction gVorherHup {};

void signalBehandeln(int nr) {
    // errno is restored because the handler can interrupt code that is about to read it.
    const int gespeichert = errno;
    const char c = char(nr);
    [[maybe_unused]] const ssize_t r = ::write(gRohr[1], &c, 1);
    errno = gespeichert;
}

} // namespace

TBeendenSignale::TBeendenSignale(QObject* parent) : QObject(parent) {
    // If the pipe cannot be made, no handler is installed and m_melder stays null, which the
    // destructor checks.
    if (::pipe2(gRohr, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_melder = new QSocketNotifier(gRohr[0], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, &TBeendenSignale::lesen);
    struct sigaction sa {};
    sa.sa_handler = signalBehandeln;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &gVorherTerm);
    ::sigaction(SIGHUP, &sa, &gVorherHup);
}

TBeendenSignale::~TBeendenSignale() {
    if (!m_melder)
        return;
    ::sigaction(SIGTERM, &gVorherTerm, nullptr);
    ::sigaction(SIGHUP, &gVorherHup, nullptr);
    delete m_melder;
    ::close(gRohr[0]);
    ::close(gRohr[1]);
    gRohr[0] = gRohr[1] = -1;
}

void TBeendenSignale::lesen() {
    char c = 0;
    int letztes = 0;
    // The non-blocking pipe is drained completely, so several queued signals emit only once, with
    // the last number.
    while (::read(gRohr[0], &c, 1) == 1)
        letztes = int(static_cast<unsigned char>(c));
    if (letztes != 0)
        emit beendenAngefordert(letztes);
}

} // namespace Velmor
