/*
 * Decides which start of the program becomes the running one. claim() takes a file lock, tries to
 * reach a listener at the socket, and only if none answers removes the old socket file, binds and
 * listens. The lock is held from before the probe until the new socket listens, so the next start
 * either finds a listener or may safely replace the file. Failures along the way yield the role
 * `alone` with a reason. reopenRunning() makes only the probe, and underLock() lends the same lock
 * to other work.
 */
#include "Platform/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace tovrel {

namespace {

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The path needs room for its closing NUL: with a 108-byte sun_path, 107 characters fit and
    // 108 do not.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Reads errno, so call it straight after the failed call, before another call can change it.
std::string describe(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Sends the reopen message to a running program; false when nobody listens there.
bool tellRunning(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool told = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::size_t length = std::strlen(SingleInstance::kReopenMessage);
        // Counts as told only when the whole message was accepted. MSG_NOSIGNAL turns a peer that
        // has gone into a failed send instead of a SIGPIPE that would end this process.
        told = ::send(fd, SingleInstance::kReopenMessage, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
    }
    ::close(fd);
    return told;
}

// An exclusive flock held for the object's lifetime; the constructor waits until it is free. The
// lock file is left in place afterwards, because deleting it would let two starts lock different
// files under one name.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ < 0) return;
        // A signal may interrupt the wait, which is then simply resumed; other errors give the
        // lock up.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

std::optional<std::filesystem::path> SingleInstance::socketPath(const std::filesystem::path& runtimeFolder,
                                                                const std::string& identifier) {
    if (!runtimeFolder.is_absolute() || identifier.empty()) return std::nullopt;
    std::filesystem::path path = runtimeFolder / (identifier + ".socket");
    sockaddr_un address;
    if (!fillAddress(path, address)) return std::nullopt;
    return path;
}

SingleInstance SingleInstance::claim(const std::filesystem::path& socket) {
    sockaddr_un address;
    if (!fillAddress(socket, address)) return {Role::alone, -1, "the socket path is too long"};
    // Without the lock two starts could each find no listener and each bind in turn.
    FileLock lock(socket.string() + ".lock");
    if (!lock.isHeld()) return {Role::alone, -1, describe("cannot lock beside the socket")};
    if (tellRunning(address)) return {Role::secondary, -1, {}};

    // Nobody answers: whatever lies at the path was left by a run that ended without removing it.
    if (::unlink(socket.c_str()) != 0 && errno != ENOENT) return {Role::alone, -1, describe("cannot remove the old socket")};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {Role::alone, -1, describe("cannot make a socket")};
    // bind() creates the socket file with permissions cut by the umask, so 0077 keeps group and
    // others out from the first moment. The umask belongs to the whole process and is put back at
    // once.
    const mode_t previous = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 16) != 0) {
        // The text is made before close(), which may overwrite errno.
        std::string failure = describe("cannot listen");
        ::close(fd);
        return {Role::alone, -1, std::move(failure)};
    }
    return {Role::primary, fd, {}};
}

bool SingleInstance::reopenRunning(const std::filesystem::path& socket) {
    sockaddr_un address;
    return fillAddress(socket, address) && tellRunning(address);
}

void SingleInstance::underLock(const std::filesystem::path& socket, const std::function<void()>& action) {
    FileLock lock(socket.string() + ".lock");
    action();
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : role_(other.role_), listening_(std::exchange(other.listening_, -1)), failure_(std::move(other.failure_)) {}

SingleInstance::~SingleInstance() {
    if (listening_ >= 0) ::close(listening_);
}

// Leaves -1 behind, so the destructor no longer closes the socket and a second call returns -1.
int SingleInstance::takeListeningSocket() {
    return std::exchange(listening_, -1);
}

} // namespace tovrel
