/*
 * Carries signals from handler context to the event loop through a socket pair. The handler writes
 * the signal number as one byte to sockets[0]; the notifier on sockets[1] wakes drain(), which
 * calls the callback. The pair and the previous handlers are globals because a signal handler
 * receives no object pointer.
 */
#include "Platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tovrel {

namespace {

int sockets[2] = {-1, -1};
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousHangUp {};

extern "C" void forwardSignal(int signal) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(sockets[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // A descriptor other than -1 marks a live instance.
    if (sockets[0] >= 0) throw std::logic_error("TerminationSignals is already installed");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) {
        throw std::runtime_error("socketpair failed");
    }
    notifier_ = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    // Handlers go in last, when the sockets they write to exist.
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousInterrupt);
    ::sigaction(SIGTERM, &action, &previousTerminate);
    ::sigaction(SIGHUP, &action, &previousHangUp);
}

// The old handlers return first, so none of ours can write to a closed descriptor.
TerminationSignals::~TerminationSignals() {
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
    ::sigaction(SIGHUP, &previousHangUp, nullptr);
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void TerminationSignals::drain() {
    char bytes[16];
    for (;;) {
        // The socket is non-blocking: once empty, read() returns -1 and the loop ends. Signals
        // that arrived together are delivered one by one, in order.
        const ssize_t count = ::read(sockets[1], bytes, sizeof bytes);
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i)
            onSignal_(bytes[i]);
    }
}

} // namespace tovrel
