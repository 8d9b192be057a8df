#pragma once

#include "Models/Charms/CustomCharm.h"
#include "Models/CustomCharmEntry.h"
#include "Models/ProcessedCharmImage.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/ISO8601.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tovrel {

class AppFolders;

// A file operation of the store that failed; the description says which file and why.
class CustomCharmStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The charms the user made from pictures: a folder holding "manifest.json" and one PNG per
// charm. Loading repairs what it finds: a manifest that exists but cannot be read or decoded is
// moved aside, entries without a usable PNG are dropped, PNGs no entry names become entries.
// Only regular files inside the folder are ever read, written or deleted. Main thread only.
class CustomCharmStore {
public:
    using Clock = std::function<SystemTime()>;

    static constexpr const char* kManifestName = "manifest.json";

    // $XDG_DATA_HOME/<identifier>/Charms; not created.
    static std::filesystem::path defaultDirectory(const AppFolders& folders);

    // Loads at once; the folder is created only before the first write.
    explicit CustomCharmStore(std::filesystem::path directory, Clock now = &std::chrono::system_clock::now);
    CustomCharmStore(const CustomCharmStore&) = delete;
    CustomCharmStore& operator=(const CustomCharmStore&) = delete;

    // In manifest order; new charms are appended.
    const std::vector<CustomCharmEntry>& entries() const { return entries_; }
    // The ids dropped at loading because their picture was missing or unusable.
    const std::unordered_set<UUID>& prunedIDs() const { return prunedIDs_; }
    // How many pictures without an entry became entries at loading.
    int recoveredCount() const { return recoveredCount_; }
    const std::filesystem::path& directory() const { return directory_; }

    std::optional<CustomCharmEntry> entry(const UUID& id) const;
    // The charm with its picture, the same object on every call once loaded (so caches keyed by
    // it hold); none without entry or readable picture.
    std::shared_ptr<const CustomCharm> charm(const UUID& id);

    // Where a charm's picture lies, so that it can be read without the store (and kept nowhere).
    struct PictureFile {
        CustomCharmEntry entry;
        std::filesystem::path directory;
    };
    std::optional<PictureFile> pictureFile(const UUID& id) const;
    // The picture of `file`, scaled smoothly to `side` × `side` pixels when given, with the checks
    // of the store's own loading. Safe from any thread.
    static std::optional<QImage> readPicture(const PictureFile& file, std::optional<int> side = std::nullopt);

    // Writes the PNG and appends the entry, then saves the manifest. Throws CustomCharmStoreError;
    // when only the manifest save failed, the entry stays for this run.
    CustomCharmEntry add(const ProcessedCharmImage& image, const std::string& name);
    // Removes the entry and its PNG, then saves the manifest. An unknown id changes nothing.
    void remove(const UUID& id);
    // Drops the cached pictures of every charm not in `keeping`; returns how many went.
    int purgeBitmaps(const std::unordered_set<UUID>& keeping);

    // Emitted after `entries` changed.
    ChangeSignal& changed() { return changed_; }

private:
    struct LoadedEntry {
        CustomCharmEntry entry;
        bool usableName = true;
    };

    std::filesystem::path manifestPath() const { return directory_ / kManifestName; }
    void ensureDirectory() const;
    void saveManifest() const;
    static std::optional<QImage> readBitmap(const std::filesystem::path& directory, const std::string& fileName,
                                            std::optional<int> side = std::nullopt);
    std::vector<LoadedEntry> decodeManifest();
    void setManifestAside();
    void pruneMissingBitmaps(std::vector<LoadedEntry> loaded);
    void recoverOrphanedBitmaps();
    SystemTime wholeSecondNow() const;

    std::vector<CustomCharmEntry> entries_;
    std::unordered_set<UUID> prunedIDs_;
    int recoveredCount_ = 0;
    std::filesystem::path directory_;
    Clock now_;
    std::unordered_map<UUID, std::shared_ptr<const CustomCharm>> bitmapCache_;
    ChangeSignal changed_;
};

} // namespace tovrel
