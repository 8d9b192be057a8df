#pragma once

#include "Platform/HttpClient.h"
#include "Platform/UpdateInstallTree.h"
#include "Platform/WakeTimer.h"
#include "Services/Updates/UpdateEngine.h"
#include "Services/Updates/UpdateFeed.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tovrel {

// The update engine: reads our feed over https, downloads the newest archive into the cache
// folder, checks its Ed25519 signature against the compiled-in key before anything is unpacked,
// unpacks it beside the installed versions and swaps the `current` link. Callbacks come on the
// main thread; checking and unpacking run on the thread pool.
class FeedUpdateEngine final : public QObject, public UpdateEngine {
public:
    struct Setup {
        QUrl feed;
        std::vector<std::uint8_t> publicKey;
        UpdateInstallTree tree;
        std::filesystem::path cacheFolder;
        std::string runningVersion;
        WakeTimer* checkTimer = nullptr; // automatic checks; none: only asked checks
        // Starts the new version once the old one has let go of its single instance.
        std::function<void()> relaunch;
    };
    explicit FeedUpdateEngine(Setup setup, QObject* parent = nullptr);
    ~FeedUpdateEngine() override;

    std::optional<std::string> start(UpdateEngineClient& client) override;
    void checkForUpdates() override;
    bool isUpdateInProgress() const override { return inProgress_; }
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override { return lastCheck_; }

    // At quit: an update left for quit is swapped in, without relaunch.
    void installStagedAtQuit();

    static constexpr double checkIntervalSeconds = 24 * 60 * 60;

private:
    void fail(const UpdateError& error, bool duringDownload);
    void download(const UpdateFeedItem& item);
    void verifyAndUnpack(const UpdateFeedItem& item, const std::filesystem::path& file);
    void staged(const UpdateFeedItem& item);
    bool swap(std::string& error);
    void scheduleAutomaticCheck();
    void endCycle(const std::optional<UpdateError>& error);

    Setup setup_;
    UpdateEngineClient* client_ = nullptr;
    std::unique_ptr<HttpClient> http_;
    bool inProgress_ = false;
    std::optional<std::chrono::system_clock::time_point> lastCheck_;
    std::optional<UpdateFeedItem> stagedItem_;
    bool automatic_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
