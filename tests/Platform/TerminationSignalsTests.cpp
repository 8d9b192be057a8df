/*
 * Raises three signals in the running process and checks that the callback hears of them later,
 * from the event loop and in the order raised. Leaving the inner scope destroys the object, which
 * must give the signals back.
 */
#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace tovrel {
namespace {

TEST(TerminationSignals, InterruptTerminateAndHangUpArriveOnTheEventLoop) {
    std::vector<int> received;
    {
        TerminationSignals termination([&](int signal) { received.push_back(signal); });
        std::raise(SIGTERM);
        std::raise(SIGINT);
        std::raise(SIGHUP);
        EXPECT_TRUE(received.empty()); // not inside the handler
        QElapsedTimer timer;
        timer.start();
        // The five-second limit turns a lost signal into a failed comparison instead of a hang.
        while (received.size() < 3 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    // Uninstalled again: the previous dispositions are back.
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

} // namespace
} // namespace tovrel
