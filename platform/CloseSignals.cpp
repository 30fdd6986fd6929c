/*
 * Turns process signals into a callback on the event loop through a socket pair: the handler
 * writes a byte to one end, and a notifier on the other drains it, records the request and runs
 * the callback. A later Install reuses the pair and sets the handlers again.
 */
#include "platform/CloseSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
std::function<void()> g_onSignal;
bool g_requested = false;

// Only what is safe inside a signal handler: one byte into the pipe.
void Handler(int)
{
    const char byte = 1;
    if (g_fds[0] >= 0) {
        const ssize_t n = ::write(g_fds[0], &byte, 1);
        (void)n;
    }
}
}

void TCloseSignals::Install(std::function<void()> onSignal)
{
    if (onSignal) g_onSignal = std::move(onSignal);
    if (!g_onSignal) return;
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0) return;
        // Non-blocking at both ends: the handler cannot stall on a full buffer, and the drain loop
        // stops once nothing is left.
        for (int fd : g_fds) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [](QSocketDescriptor, QSocketNotifier::Type) {
            char buf[64];
            while (::read(g_fds[1], buf, sizeof buf) > 0) {
            }
            g_requested = true;
            if (g_onSignal) g_onSignal();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = Handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool TCloseSignals::Requested()
{
    return g_requested;
}
