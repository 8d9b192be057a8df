/*
 * Checks how several starts of the program agree on one primary through a Unix socket. The first
 * claim on a path listens there; a later one finds it listening, sends the reopen message and
 * becomes secondary. InstanceServer then takes over the primary's socket and turns each reopen
 * message into a callback on the Qt event loop. The tests use real sockets in a temporary folder,
 * and real processes where claims must race.
 */
#include "Platform/InstanceServer.h"
#include "Platform/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovrel {
namespace {

TEST(SingleInstance, SocketPathIsAbsoluteAndFitsAnAddress) {
    struct Case {
        std::string folder;
        std::string identifier;
        bool valid;
    };
    // The last folder is 121 characters long, while sun_path holds 108 bytes on Linux. The first
    // case gives /run/user/1000/com.tovrel.Tovrel.socket.
    const Case cases[] = {
        {"/run/user/1000", "com.tovrel.Tovrel", true},
        {"relative/folder", "com.tovrel.Tovrel", false}, // a relative name would land elsewhere
        {"/run/user/1000", "", false},
        {"/" + std::string(120, 'a'), "com.tovrel.Tovrel", false}, // longer than a socket address
    };
    for (const auto& c : cases) {
        const auto path = SingleInstance::socketPath(c.folder, c.identifier);
        EXPECT_EQ(path.has_value(), c.valid) << c.folder;
        if (path) {
            EXPECT_EQ(*path, std::filesystem::path(c.folder) / (c.identifier + ".socket"));
        }
    }
}

// Reads what one client sends to a listening socket.
std::string readOneClient(int listening) {
    int client = -1;
    // A non-blocking socket fails at once when no client is waiting, so this tries for about a
    // second: 500 times, 2 ms apart.
    for (int i = 0; i < 500 && client < 0; ++i) {
        client = ::accept(listening, nullptr, nullptr);
        if (client < 0) usleep(2000);
    }
    if (client < 0) return {};
    char buffer[64] = {};
    std::string text;
    // Gathers the pieces until read returns 0, which happens when the client has closed its end.
    for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(client);
    return text;
}

TEST(SingleInstance, FirstListensLaterOnesSayReopen) {
    test::TemporaryFolder folder;
    const auto path = folder.path() / "app.socket";
    SingleInstance first = SingleInstance::claim(path);
    ASSERT_EQ(first.role(), SingleInstance::Role::primary) << first.failure();
    // From here the test owns the descriptor and has to close it.
    const int listening = first.takeListeningSocket();
    ASSERT_GE(listening, 0);

    SingleInstance second = SingleInstance::claim(path);
    EXPECT_EQ(second.role(), SingleInstance::Role::secondary);
    // The claim could finish before anyone accepted it: the kernel queues the connection and its
    // bytes until they are read here.
    EXPECT_EQ(readOneClient(listening), SingleInstance::kReopenMessage);
    ::close(listening);
}

TEST(SingleInstance, ASocketLeftByAKilledRunIsTakenOver) {
    test::TemporaryFolder folder;
    const auto path = folder.path() / "app.socket";
    {
        // Bound and closed without removing the file, as after SIGKILL.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::listen(fd, 1);
        ::close(fd);
    }
    // Closing a Unix socket leaves its name in the file system, and binding to that name again
    // would fail. The claim must therefore tell a dead socket from a live one.
    ASSERT_TRUE(std::filesystem::exists(path));
    SingleInstance claim = SingleInstance::claim(path);
    EXPECT_EQ(claim.role(), SingleInstance::Role::primary) << claim.failure();

}

TEST(SingleInstance, SimultaneousClaimsMakeExactlyOnePrimary) {
    test::TemporaryFolder folder;
    const auto path = folder.path() / "app.socket";
    constexpr int starts = 6;
    // One pipe for each child, so each role is read from the child that reported it.
    int pipes[starts][2];
    std::vector<pid_t> children;
    for (int i = 0; i < starts; ++i) {
        ASSERT_EQ(::pipe(pipes[i]), 0);
        const pid_t pid = ::fork();
        // The child leaves through _exit, so it runs neither the rest of the test program nor the
        // destructors of objects copied from the parent, such as the temporary folder.
        if (pid == 0) {
            SingleInstance claim = SingleInstance::claim(path);
            const char role = claim.role() == SingleInstance::Role::primary ? 'P'
                              : claim.role() == SingleInstance::Role::secondary ? 'S'
                                                                                : 'A';
            [[maybe_unused]] const ssize_t written = ::write(pipes[i][1], &role, 1);
            // A primary keeps listening until the others have spoken to it.
            if (role == 'P') usleep(500000);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    int primaries = 0, secondaries = 0;
    for (int i = 0; i < starts; ++i) {
        char role = 0;
        // Blocks until this child has reported, so the children may finish claiming in any order.
        ASSERT_EQ(::read(pipes[i][0], &role, 1), 1);
        primaries += role == 'P';
        secondaries += role == 'S';
    }
    // Collects the children so that none is left as a zombie.
    for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(secondaries, starts - 1);
}

TEST(InstanceServer, ReopenArrivesOnTheEventLoopAndOtherTextIsIgnored) {
    test::TemporaryFolder folder;
    const auto path = folder.path() / "app.socket";
    SingleInstance first = SingleInstance::claim(path);
    ASSERT_EQ(first.role(), SingleInstance::Role::primary);
    int reopens = 0;
    InstanceServer server(first.takeListeningSocket(), path, [&] { ++reopens; });
    ASSERT_TRUE(server.isListening());

    // A failed assertion in here returns from the lambda only, not from the test.
    auto send = [&](const std::string& text) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
        ::close(fd);
    };
    send("hello\n");
    // This claim sends the reopen message itself, and it is the one reopen the test counts.
    EXPECT_EQ(SingleInstance::claim(path).role(), SingleInstance::Role::secondary);
    QElapsedTimer timer;
    timer.start();
    while (reopens < 1 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // More turns of the loop after the first reopen, so that a second one, wrongly made from
    // "hello", would show in the count.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(reopens, 1);

    server.close();
    EXPECT_FALSE(std::filesystem::exists(path)); // removed, so the next start listens at once
    EXPECT_EQ(SingleInstance::claim(path).role(), SingleInstance::Role::primary);
}

} // namespace
} // namespace tovrel
