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

void endOnSignals() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
    g_signalWriteFd = fds[1];

    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [fd = fds[0]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace app
