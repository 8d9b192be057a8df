// KDE Connect sharing against a small fake daemon on a private session bus of the test's own.
#include "Platform/KdeConnectSharing.h"
#include "Services/AirDropService.h"

#include "support/TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;
namespace fs = std::filesystem;

namespace {

// A file that does not exist gives no lines and no error. The waiting below relies on this,
// because the fake's log is absent until something has been shared.
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A file that exists, in the folder.
fs::path existingFile(const TemporaryFolder& folder, const std::string& name) {
    const fs::path file = folder.path() / name;
    std::ofstream(file) << "x";
    return file;
}

// A bus daemon and the fake KDE Connect daemon on it, both stopped at the end.
class FakeKdeConnect {
public:
    // Without `devicesJSON`, a bus on which nobody runs the daemon.
    explicit FakeKdeConnect(const std::optional<std::string>& devicesJSON, int answerDelayMilliseconds = 0) {
        // The bus prints its address on standard output, where it is read below. --nofork keeps it
        // a direct child, so that killing the process in the destructor really stops it.
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForReadyRead(10'000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the fake's process only; this test process keeps its own session bus untouched.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        // Qt keeps connections by name and would hand back an existing one for a name in use, so
        // each instance takes a number of its own.
        connectionName_ = "fake-kdeconnect-" + QString::number(++count_);
        // An address is all there is to wait for when no daemon is wanted.
        if (!devicesJSON) {
            ready_ = !address_.isEmpty();
            return;
        }
        fake_.setProcessEnvironment(environment);
        QStringList arguments{QString(TOVREL_SOURCE_DIR) + "/tests/Platform/fake-kdeconnect.py",
                              QString::fromStdString(*devicesJSON), QString::fromStdString(log().string())};
        if (answerDelayMilliseconds > 0) arguments << QString::number(answerDelayMilliseconds);
        fake_.start("/usr/bin/python3", arguments);
        QDeadlineTimer deadline(10'000);
        // Waits in slices of 100 ms for a whole line, and stops early if the script has ended, so
        // a broken start does not cost the full 10 seconds.
        while (!fake_.canReadLine() && !deadline.hasExpired() && fake_.state() != QProcess::NotRunning)
            fake_.waitForReadyRead(100);
        ready_ = fake_.canReadLine() && fake_.readLine().trimmed() == "ready";
    }
    ~FakeKdeConnect() {
        // Our connection goes first, while the bus is still there, then the fake, and the bus
        // last.
        QDBusConnection::disconnectFromBus(connectionName_);
        for (QProcess* process : {&fake_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    bool ready() const { return ready_; }
    // The name stays the same for one instance, so repeated calls return the same connection.
    QDBusConnection connection() const { return QDBusConnection::connectToBus(address_, connectionName_); }
    fs::path log() const { return folder_.path() / "shares.log"; }

private:
    // Declared first and so destroyed last: the log's folder outlives both processes.
    TemporaryFolder folder_;
    QProcess bus_;
    QProcess fake_;
    QString address_;
    QString connectionName_;
    bool ready_ = false;
    static inline int count_ = 0;
};

// The service asked, and its answer waited for.
::testing::AssertionResult answered(KdeConnectSharing& sharing) {
    sharing.refreshDevices();
    // qWaitFor keeps handling events while it waits, which is how the answer gets in. isAsking()
    // must already be true when refreshDevices() returns, or this would end at once with an old
    // list.
    if (QTest::qWaitFor([&] { return !sharing.isAsking(); }, 10'000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "KDE Connect never answered";
}

// The fake's log once it holds `count` lines.
std::vector<std::string> logged(const FakeKdeConnect& fake, std::size_t count) {
    // Polls until enough lines are there or the time is up. More lines than `count` are returned
    // too, so a comparison by the caller also catches an unwanted second share.
    static_cast<void>(QTest::qWaitFor([&] { return lines(fake.log()).size() >= count; }, 10'000)); // the caller checks what came
    return lines(fake.log());
}

TEST(KdeConnectSharingTests, OnlyPairedReachableDevicesAreOffered) {
    // Each device but the first tests one rule: unreachable, not paired, without a name, and an id
    // that cannot be part of a D-Bus path, where only letters, digits and underscores may stand
    // between slashes.
    FakeKdeConnect fake(R"([{"id": "phone_1", "name": "Ana's phone & tablet", "reachable": true, "paired": true},
                            {"id": "away", "name": "Away", "reachable": false, "paired": true},
                            {"id": "stranger", "name": "Stranger", "reachable": true, "paired": false},
                            {"id": "nameless", "name": "", "reachable": true, "paired": true},
                            {"id": "a/../b", "name": "Path", "reachable": true, "paired": true, "exported": false}])");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    LogCapture log;
    ASSERT_TRUE(answered(sharing));
    // A device without a name is still offered, under its id.
    EXPECT_EQ(sharing.reachableDevices(),
              (std::vector<SharingDevice>{{"phone_1", "Ana's phone & tablet"}, {"nameless", "nameless"}}));
    EXPECT_EQ(log.lines("overlay").size(), 1u) << "the unaddressable id is skipped and logged";
}

TEST(KdeConnectSharingTests, TheOneReachableDeviceReceivesTheFiles) {
    FakeKdeConnect fake(R"([{"id": "phone", "name": "Phone", "reachable": true, "paired": true}])");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    ASSERT_TRUE(answered(sharing));
    TemporaryFolder folder;
    const fs::path picture = existingFile(folder, "cat picture.png");
    bool asked = false;
    // "gone.png" is never created, so it must be dropped while the picture still goes out. The
    // chooser only records that it was called, and its nullopt would send nothing.
    const bool sent = AirDropService::send({picture, folder.path() / "gone.png"}, sharing, [&](const auto&) {
        asked = true;
        return std::nullopt;
    });
    EXPECT_TRUE(sent);
    EXPECT_FALSE(asked) << "one device needs no choice";
    // A log line is the device id, a space and the URL of the file, built here in the same way for
    // comparison.
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(picture.string())).toString().toStdString();
    EXPECT_EQ(logged(fake, 1), std::vector<std::string>{"phone " + url}) << "only the file that exists";
}

TEST(KdeConnectSharingTests, SeveralDevicesLetTheUserPickOne) {
    FakeKdeConnect fake(R"([{"id": "phone", "name": "Phone", "reachable": true, "paired": true},
                            {"id": "laptop", "name": "Laptop", "reachable": true, "paired": true}])");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    ASSERT_TRUE(answered(sharing));
    TemporaryFolder folder;
    const fs::path file = existingFile(folder, "a.png");
    std::vector<std::string> offered;
    EXPECT_TRUE(AirDropService::send({file}, sharing, [&](const std::vector<SharingDevice>& devices) {
        for (const auto& device : devices)
            offered.push_back(device.name);
        // Picks the second device, so a send that ignored the choice and took the first would be
        // noticed.
        return std::optional<SharingDevice>(devices[1]);
    }));
    EXPECT_EQ(offered, (std::vector<std::string>{"Phone", "Laptop"}));
    // Has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(logged(fake, 1).size(), 1u);
    EXPECT_TRUE(lines(fake.log())[0].starts_with("laptop file://"));
    // True although nothing is sent: the return value tells whether sharing was possible, not
    // whether files went out. The log must stay at its one line from before.
    EXPECT_TRUE(AirDropService::send({file}, sharing, [](const auto&) { return std::nullopt; }))
        << "a dismissed menu is the user's answer";
    EXPECT_EQ(lines(fake.log()).size(), 1u);
}

TEST(KdeConnectSharingTests, NoReachableDeviceMeansNoSharing) {
    FakeKdeConnect fake(R"([{"id": "away", "name": "Away", "reachable": false, "paired": true}])");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    ASSERT_TRUE(answered(sharing));
    TemporaryFolder folder;
    const fs::path file = existingFile(folder, "a.png");
    EXPECT_FALSE(AirDropService::canShare(sharing));
    // No chooser is given, as there is nobody to choose from. The false here, unlike the true for
    // a dismissed menu, means that sharing was not possible.
    EXPECT_FALSE(AirDropService::send({file}, sharing, {}));
    // The log comes into being with the first share, so its absence shows that nothing reached the
    // daemon.
    EXPECT_FALSE(fs::exists(fake.log()));
}

TEST(KdeConnectSharingTests, ABusWithoutTheDaemonHasNoDevices) {
    FakeKdeConnect bus(std::nullopt);
    ASSERT_TRUE(bus.ready());
    KdeConnectSharing sharing(bus.connection(), std::chrono::milliseconds(500));
    // A question that nobody answers must end the asking as well, or the caller would wait for
    // good. The outcome is an empty list, not an error.
    ASSERT_TRUE(answered(sharing));
    EXPECT_TRUE(sharing.reachableDevices().empty());
}

TEST(KdeConnectSharingTests, NothingWaitsForASlowDaemon) {
    // The fake holds its answers back by 1000 ms, which leaves time to look at the state in
    // between.
    FakeKdeConnect fake(R"([{"id": "phone", "name": "Phone", "reachable": true, "paired": true}])", 1000);
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    sharing.refreshDevices();
    EXPECT_TRUE(sharing.isAsking()) << "the question returns before the answer";
    // canShare() goes by the list as it stands and does not wait, so the first question has to be
    // asked well before the answer is needed.
    EXPECT_FALSE(AirDropService::canShare(sharing)) << "before the answer, as if nobody could receive";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sharing.isAsking(); }, 10'000));
    EXPECT_EQ(sharing.reachableDevices(), (std::vector<SharingDevice>{{"phone", "Phone"}}));
    sharing.refreshDevices();
    sharing.refreshDevices(); // the newer question's answer is the one kept
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sharing.isAsking(); }, 10'000));
    // Still one phone after three questions: an answer replaces the list and does not add to it.
    EXPECT_EQ(sharing.reachableDevices(), (std::vector<SharingDevice>{{"phone", "Phone"}}));
}

TEST(KdeConnectSharingTests, UnknownDevicesAndUnaddressableIdsAreRefused) {
    FakeKdeConnect fake("[]");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    LogCapture log;
    // The id would become part of an object path, so it is checked here and refused at once with
    // false.
    EXPECT_FALSE(sharing.share({"../evil", "Evil"}, {"/tmp/x.png"})) << "never made into a path";
    // The list was never refreshed and is empty, yet share() returns true: it does not look the
    // device up, and true means only that the call went out. A refusal by the daemon comes later
    // and can only be logged.
    EXPECT_TRUE(sharing.share({"phone", "Phone"}, {"/tmp/x.png"})) << "handed to the daemon";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.lines("overlay").empty(); }, 10'000)) << "its refusal is logged";
    EXPECT_FALSE(fs::exists(fake.log()));
}

TEST(KdeConnectSharingTests, NothingToSendSendsNothingSilently) {
    FakeKdeConnect fake(R"([{"id": "phone", "name": "Phone", "reachable": true, "paired": true}])");
    ASSERT_TRUE(fake.ready());
    KdeConnectSharing sharing(fake.connection());
    ASSERT_TRUE(answered(sharing));
    // Starts after the device question, so only what send() itself logs would count.
    LogCapture log;
    // One path is absolute but missing, the other relative. With neither left to send the result
    // is false even though a phone is reachable.
    EXPECT_FALSE(AirDropService::send({"/nowhere/gone.png", "relative.png"}, sharing, {}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(fake.log()));
}

} // namespace
