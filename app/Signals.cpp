#include "Signals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

// The write end of the pipe, the one thing the signal handler touches.
volatile sig_atomic_t g_signalWriteFd = -1;

void onSignal(int signal) {
    const int savedErrno = errno;
    const char byte = char(signal);
    if (g_signalWriteFd >= 0) {
        const ssize_t written = ::write(g_signalWriteFd, &byte, 1);
        (void)written; // a full pipe already holds a wake-up
    }
    errno = savedErrno;
}

} // namespace

SignalWatch* endOnSignals() {
    auto* watch = new SignalWatch(qApp);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return watch;
    g_signalWriteFd = fds[1];

    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, watch);
    QObject::connect(notifier, &QSocketNotifier::activated, watch, [watch, fd = fds[0]] {
        char bytes[16];
        ssize_t got = 0;
        int signal = 0;
        while ((got = ::read(fd, bytes, sizeof bytes)) > 0)
            signal = bytes[got - 1];
        emit watch->received(signal);
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return watch;
}

} // namespace app
