/*
 * Checks SleepWatch against a mock of logind on a private bus, so the machine's own system bus and
 * sleep state are left alone. FakeLogind starts the bus, reads its address, starts the mock on it
 * and waits for the service name. The test must see ready() before it watches, then emits both
 * halves of a sleep and counts the wakes.
 */
#include "Platform/SleepWatch.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// A private bus with python3-dbusmock's logind on it, both stopped at the end.
class FakeLogind {
public:
    FakeLogind() {
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        // The daemon prints its address once it is up. If that takes over ten seconds, ready_
        // stays false and the test stops at its first assertion.
        if (!bus_.waitForReadyRead(10'000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes the mock take the private bus for the system bus, where logind lives.
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", address_);
        mock_.setProcessEnvironment(environment);
        mock_.start("/usr/bin/python3", {"-m", "dbusmock", "--template", "logind"});
        QDBusConnection bus = connection();
        QDeadlineTimer deadline(10'000);
        // A started process has not yet claimed its name on the bus, so this polls for up to ten
        // seconds.
        while (!deadline.hasExpired() && !bus.interface()->isServiceRegistered("org.freedesktop.login1"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ready_ = bus.interface()->isServiceRegistered("org.freedesktop.login1");
    }
    ~FakeLogind() {
        QDBusConnection::disconnectFromBus("fake-logind");
        // The mock goes before the bus it is connected to.
        for (QProcess* process : {&mock_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    bool ready() const { return ready_; }
    // Qt keeps connections by name, so repeated calls share the one that the destructor
    // disconnects.
    QDBusConnection connection() const { return QDBusConnection::connectToBus(address_, "fake-logind"); }
    void emitPrepareForSleep(bool sleeping) {
        QProcess call;
        call.start("gdbus", {"call", "--address", address_, "--dest", "org.freedesktop.login1", "--object-path",
                             "/org/freedesktop/login1", "--method", "org.freedesktop.DBus.Mock.EmitSignal",
                             "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                             sleeping ? "[<true>]" : "[<false>]"});
        // Waiting for the call to end keeps two signals in the order they were asked for.
        call.waitForFinished(10'000);
    }

private:
    QProcess bus_;
    QProcess mock_;
    QString address_;
    bool ready_ = false;
};

} // namespace

TEST(SleepWatch, ReportsOnlyTheWakeOfLogindsSleepSignal) {
    FakeLogind logind;
    ASSERT_TRUE(logind.ready());
    SleepWatch watch(logind.connection());
    ASSERT_TRUE(watch.isWatching());
    int wakes = 0;
    auto subscription = watch.didWake().subscribe([&] { ++wakes; });
    // logind sends true before the machine sleeps and false after it wakes, so only the second
    // call may count.
    logind.emitPrepareForSleep(true);
    logind.emitPrepareForSleep(false);
    QDeadlineTimer deadline(10'000);
    while (wakes == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(wakes, 1);
}
