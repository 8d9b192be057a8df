/*
 * Carries an update from a feed check to a swapped `current` link. A check fetches the feed, the
 * client's reply starts the download, a pool thread verifies and unpacks the archive, and the
 * staged version then waits for a second reply or for quit. `inProgress_` is held from the start
 * of a check until the cycle ends or the swap succeeds, and turns further checks away.
 * `stagedItem_` is set as soon as a download begins, so it means a version ready to install only
 * while `inProgress_` is false. start() must come first, since checks do nothing without a client.
 */
#include "Services/Updates/FeedUpdateEngine.h"

#include "Platform/UpdateArchive.h"
#include "Platform/UpdateSignature.h"
#include "Services/Notifications/VersionOrder.h"
#include "Utilities/Logger.h"

#include <QPointer>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace tovrel {

namespace fs = std::filesystem;

namespace {

UpdateError error(int code, std::string description) {
    return UpdateError::of(code, std::move(description));
}

// Clients are shown `shortVersion`; folders, links and comparisons go by `version`, so the two
// must not be mixed.
UpdateItem itemOf(const UpdateFeedItem& item) {
    return UpdateItem{item.shortVersion, item.notes};
}

// The whole file through one descriptor, checked against the declared length.
std::optional<std::vector<std::uint8_t>> readExactly(const fs::path& path, std::int64_t length) {
    // O_NOFOLLOW refuses a symbolic link in the file's place, and the size and type are then asked
    // of the open descriptor, so they describe the same file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == length) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length));
        std::size_t done = 0;
        while (done < buffer.size()) {
            // A read may return fewer bytes than asked, hence the loop. A file that ends early
            // leaves `done` below the length and the result stays empty.
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        if (done == buffer.size()) bytes = std::move(buffer);
    }
    ::close(fd);
    return bytes;
}

// The newest version folder older than `running`.
std::optional<std::string> versionBefore(const UpdateInstallTree& tree, const std::string& running) {
    // With 2.3.1 running and folders 2.2.0, 2.3.0 and 2.4.0, the first two are candidates, 2.4.0
    // is passed over as not older, and 2.3.0 is returned. Dot names are not versions. A folder
    // that cannot be listed gives none.
    std::optional<std::string> newest;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(tree.versions(), code)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || !VersionOrder::isNewer(running, name)) continue;
        if (!newest || VersionOrder::isNewer(name, *newest)) newest = name;
    }
    return newest;
}

struct Unpacked {
    std::optional<UpdateError> error;
};

} // namespace

FeedUpdateEngine::FeedUpdateEngine(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

// The timer is not owned and its callback holds a plain `this`, so it is cancelled here. Replies
// still held by the client see `alive_` expire, because the engine has the only strong reference.
FeedUpdateEngine::~FeedUpdateEngine() {
    *alive_ = false;
    if (setup_.checkTimer) setup_.checkTimer->cancel();
}

std::optional<std::string> FeedUpdateEngine::start(UpdateEngineClient& client) {
    client_ = &client;
    std::error_code code;
    fs::create_directories(setup_.cacheFolder, code);
    fs::permissions(setup_.cacheFolder, fs::perms::owner_all, code);
    if (code) return "the cache folder cannot be made: " + code.message();
    // What a crash left (half-made staging folders and links), and every version but the running
    // one and the one before it. A `current` naming another version than ours stays instead.
    if (const auto current = setup_.tree.currentVersion())
        setup_.tree.tidy(setup_.runningVersion,
                         *current != setup_.runningVersion ? current : versionBefore(setup_.tree, setup_.runningVersion));
    automatic_ = client.permitsAutomaticChecks();
    // The first look comes with no delay, and the daily rhythm starts from it. Without the
    // client's permission neither is scheduled, and checkForUpdates() still works when called.
    if (automatic_ && setup_.checkTimer) setup_.checkTimer->schedule(0, [this] {
        checkForUpdates();
        scheduleAutomaticCheck();
    });
    return std::nullopt;
}

// Each firing arms the next one itself, 86400 seconds on. A firing during a running cycle has its
// check dropped but still schedules the following day's.
void FeedUpdateEngine::scheduleAutomaticCheck() {
    if (!setup_.checkTimer) return;
    setup_.checkTimer->schedule(checkIntervalSeconds, [this] {
        checkForUpdates();
        scheduleAutomaticCheck();
    });
}

// The flag falls before the client hears of it, so a check started from inside cycleFinished is
// not turned away.
void FeedUpdateEngine::endCycle(const std::optional<UpdateError>& error) {
    inProgress_ = false;
    client_->cycleFinished(error);
}

// The client is told first and `stagedItem_` cleared after, because downloadFailed needs the item.
// Failures outside the transfer, a bad signature included, go to `aborted` instead. Forgetting the
// item makes the next check read the feed again.
void FeedUpdateEngine::fail(const UpdateError& failure, bool duringDownload) {
    Logger::app().error("Update: " + failure.description + " (" + failure.describe() + ")");
    if (duringDownload && stagedItem_) client_->downloadFailed(itemOf(*stagedItem_), failure);
    else client_->aborted(failure);
    client_->updaterError(failure, [] {});
    stagedItem_.reset();
    endCycle(failure);
}

void FeedUpdateEngine::checkForUpdates() {
    if (!client_ || inProgress_) return;
    inProgress_ = true;
    // Taken when the check starts, so a failed look counts as the last one too.
    lastCheck_ = std::chrono::system_clock::now();
    // The item outlives a dismissed offer, and its folder may have gone since. While both are
    // there the feed is not fetched and the cycle goes straight to the install question.
    if (stagedItem_ && fs::is_directory(setup_.tree.versionFolder(stagedItem_->version))) {
        // Already downloaded and checked: offer it again.
        staged(*stagedItem_);
        return;
    }
    if (!http_) http_ = std::make_unique<HttpClient>();
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::httpsToHttps;
    options.maxBytes = UpdateFeed::maxDocumentBytes;
    options.deadline = std::chrono::seconds(60);
    http_->get(setup_.feed, {}, options, [this](HttpResult result) {
        if (!result.ok() || result.response->status != 200) {
            const int code = result.error == HttpError::tooLarge ? UpdateErrorCode::feedTooLarge
                                                                 : UpdateErrorCode::feedUnreachable;
            fail(error(code, "the feed could not be fetched: " + result.detail.toStdString()), false);
            return;
        }
        const UpdateFeedReading reading = UpdateFeed::read(result.response->body, setup_.runningVersion);
        // Finding nothing ends the cycle without fail(), so it is neither logged as an error nor
        // sent to updaterError.
        if (reading.errorCode == UpdateErrorCode::noUpdateFound) {
            const auto none = error(UpdateErrorCode::noUpdateFound, "no update found");
            client_->aborted(none);
            endCycle(none);
            return;
        }
        if (!reading.update) {
            fail(error(reading.errorCode.value_or(UpdateErrorCode::feedUnreadable), "the feed is unreadable"), false);
            return;
        }
        // Copied because the reply may come long after `reading` is gone.
        const UpdateFeedItem item = *reading.update;
        client_->validUpdateFound(itemOf(item));
        std::weak_ptr<bool> alive = alive_;
        client_->updateFound(itemOf(item), [this, alive, item](UpdateChoice choice) {
            if (alive.expired()) return;
            // A dismissed offer leaves nothing behind, so a later check can offer the same version
            // again.
            if (choice == UpdateChoice::install) download(item);
            else endCycle(std::nullopt);
        });
    });
}

void FeedUpdateEngine::download(const UpdateFeedItem& item) {
    // Set before anything is staged so that fail() can name the item to downloadFailed.
    stagedItem_ = item;
    client_->downloadWillStart(itemOf(item));
    // The process id keeps two running copies from writing to the same file; a leftover under the
    // same name is removed first.
    const fs::path file = setup_.cacheFolder / ("update-" + std::to_string(::getpid()) + ".tar");
    std::error_code code;
    fs::remove(file, code);
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::httpsToHttps;
    options.maxBytes = item.length; // more than declared aborts
    options.idleTimeout = std::chrono::seconds(30);
    options.file = file;
    http_->get(item.url, {}, options, [this, item, file](HttpResult result) {
        std::error_code ignored;
        if (!result.ok() || result.response->status != 200) {
            fs::remove(file, ignored);
            const bool tooLong = result.error == HttpError::tooLarge;
            // An overlong body counts as a wrong archive and is reported through `aborted`; other
            // transfer failures go to downloadFailed. A body that is too short is left for
            // readExactly.
            fail(error(tooLong ? UpdateErrorCode::lengthMismatch : UpdateErrorCode::downloadFailed,
                       tooLong ? "the archive is longer than declared"
                               : "the archive could not be fetched: " + result.detail.toStdString()),
                 !tooLong);
            return;
        }
        client_->downloadDidFinish(itemOf(item));
        verifyAndUnpack(item, file);
    });
}

// The worker gets copies of the item, path, key and tree, so it reads no engine members while the
// main thread may change them. Its outcome is posted back to the engine's thread, where `client_`
// and `stagedItem_` may be touched again.
void FeedUpdateEngine::verifyAndUnpack(const UpdateFeedItem& item, const fs::path& file) {
    QPointer<FeedUpdateEngine> self(this);
    const auto key = setup_.publicKey;
    const UpdateInstallTree tree = setup_.tree;
    QThreadPool::globalInstance()->start([self, item, file, key, tree] {
        std::optional<UpdateError> failure;
        // The very bytes checked are the ones unpacked.
        const auto bytes = readExactly(file, item.length);
        std::error_code ignored;
        // The bytes are in memory by now, so the file goes whatever the checks say.
        fs::remove(file, ignored);
        if (!bytes) {
            failure = error(UpdateErrorCode::lengthMismatch, "the archive is not as long as declared");
        } else if (!UpdateSignature::verify(*bytes, std::span(reinterpret_cast<const std::uint8_t*>(item.signature.data()),
                                                               std::size_t(item.signature.size())),
                                            key)) {
            failure = error(UpdateErrorCode::signatureInvalid, "the archive's signature does not verify");
        } else {
            const fs::path staging = tree.stagingFolder();
            const auto unpacked = UpdateArchive::unpack(*bytes, staging);
            if (!unpacked.ok) {
                failure = error(UpdateErrorCode::archiveRefused, "the archive was refused: " + unpacked.refusal);
            } else {
                const fs::path destination = tree.versionFolder(item.version);
                // A folder left by an earlier staging of this version is cleared to make room. If
                // `current` names that version the folder is in use and must stay.
                if (tree.currentVersion() != item.version) fs::remove_all(destination, ignored);
                std::string why;
                if (!tree.adopt(staging, item.version, why)) {
                    fs::remove_all(staging, ignored);
                    failure = error(UpdateErrorCode::archiveRefused, why);
                }
            }
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, item, failure] {
                if (!self) return;
                if (failure) self->fail(*failure, false);
                else self->staged(item);
            },
            Qt::QueuedConnection);
    });
}

// Asks the client what to do with an unpacked version, whether fresh or kept from an earlier
// cycle. The reply may come at any later time, so it checks that the engine still exists before
// using it.
void FeedUpdateEngine::staged(const UpdateFeedItem& item) {
    stagedItem_ = item;
    std::weak_ptr<bool> alive = alive_;
    client_->readyToInstall([this, alive, item](UpdateChoice choice) {
        if (alive.expired()) return;
        if (choice == UpdateChoice::install) {
            std::string why;
            if (!swap(why)) return fail(error(UpdateErrorCode::swapFailed, why), false);
            // Cleared before relaunching, as this path does not pass through endCycle.
            inProgress_ = false;
            if (setup_.relaunch) setup_.relaunch();
            return;
        }
        // The answer changes nothing here: the item stays staged either way. If the client calls
        // the function, swap() clears the item and installStagedAtQuit finds nothing left to do;
        // otherwise the swap waits for quit.
        const bool handled = client_->willInstallOnQuit(itemOf(item), [this, alive] {
            if (alive.expired()) return;
            std::string why;
            if (!swap(why)) return fail(error(UpdateErrorCode::swapFailed, why), false);
            if (setup_.relaunch) setup_.relaunch();
        });
        (void)handled;
        endCycle(std::nullopt);
    });
}

// Points `current` at the staged version and forgets the item only on success. On failure `why`
// holds the reason and the item stays, for the caller to drop or keep.
bool FeedUpdateEngine::swap(std::string& why) {
    if (!stagedItem_) return why = "nothing is staged", false;
    if (!setup_.tree.swapCurrent(stagedItem_->version, why)) return false;
    Logger::app().notice("Update: version " + stagedItem_->version + " is in place");
    stagedItem_.reset();
    return true;
}

void FeedUpdateEngine::installStagedAtQuit() {
    // `stagedItem_` alone is not enough: halfway through a download it is already set, with
    // `inProgress_` true, and there is no checked folder to switch to.
    if (!stagedItem_ || inProgress_) return;
    std::string why;
    if (!swap(why)) Logger::app().error("Update: the staged version could not be put in place: " + why);
}

} // namespace tovrel
