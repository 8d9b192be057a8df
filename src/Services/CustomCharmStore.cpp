/*
 * Keeps user-made charms as PNG files beside a JSON manifest, and in memory as entries_ with a
 * cache of decoded pictures. The constructor reads the manifest, drops entries whose picture is
 * gone and then adopts pictures that no entry names; recovery must come last, because it compares
 * the files with the entries that survived. Later, add and remove change the list, notify
 * listeners and save the whole manifest. The picture file is written or deleted before the
 * manifest, so an interruption between the two leaves a state the next start can repair.
 */
#include "Services/CustomCharmStore.h"

#include "Platform/AppFolders.h"
#include "Platform/AtomicFile.h"
#include "Platform/PNGReading.h"
#include "Platform/RegularFile.h"
#include "Services/CharmImageProcessor.h"
#include "Utilities/Logger.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tovrel {

namespace {

// Far beyond any real manifest; a larger file is not one.
constexpr std::size_t kMaximumManifestBytes = 64u * 1024 * 1024;
// Charm pictures are 512 × 512; a recovered picture may be larger, but not without bound.
constexpr int kMaximumBitmapSide = 4096;

// Changes ASCII letters only, whatever the locale.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// Metrics far outside what a picture gives (a hand-edited or damaged manifest) would make the
// rope's numbers overflow and the charm vanish; held once here, with one line per entry.
void holdMetricsInRange(CustomCharmEntry& entry) {
    const CharmMetrics held = entry.metrics.heldToPictureRange();
    if (held == entry.metrics) return;
    entry.metrics = held;
    Logger::overlay().error("Charm " + entry.name + " had measures out of range; using ones within range.");
}

} // namespace

std::filesystem::path CustomCharmStore::defaultDirectory(const AppFolders& folders) {
    return folders.data() / "Charms";
}

CustomCharmStore::CustomCharmStore(std::filesystem::path directory, Clock now)
    : directory_(std::move(directory)), now_(std::move(now)) {
    // A folder that does not exist yet is no error: the manifest reads as empty, the recovery
    // finds nothing to list, and the folder is made by the first save.
    pruneMissingBitmaps(decodeManifest());
    recoverOrphanedBitmaps();
}

// Returns a copy, which stays valid when entries_ grows or shrinks later.
std::optional<CustomCharmEntry> CustomCharmStore::entry(const UUID& id) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
    if (found == entries_.end()) return std::nullopt;
    return *found;
}

std::shared_ptr<const CustomCharm> CustomCharmStore::charm(const UUID& id) {
    const std::optional<CustomCharmEntry> found = entry(id);
    // The entry is checked before the cache, so a picture is served only for a charm that is still
    // listed.
    if (!found) return nullptr;
    if (const auto cached = bitmapCache_.find(id); cached != bitmapCache_.end()) return cached->second;
    std::optional<QImage> bitmap = readBitmap(directory_, found->imageFileName);
    // A failure is not cached, so the next call tries the file again.
    if (!bitmap) {
        Logger::overlay().error("Bitmap missing for charm " + found->name + ".");
        return nullptr;
    }
    auto charm = std::make_shared<const CustomCharm>(*found, std::move(*bitmap));
    bitmapCache_.emplace(id, charm);
    return charm;
}

CustomCharmEntry CustomCharmStore::add(const ProcessedCharmImage& image, const std::string& name) {
    ensureDirectory();
    const UUID id = UUID::random();
    // The file is named after the id so that recoverOrphanedBitmaps can read the id back from it.
    // It is written before the manifest: if the run ends in between, the picture is an orphan that
    // the next start recovers, and no entry names a missing file.
    const std::string fileName = id.string() + ".png";
    // The temporary name does not end in ".png", so a crash never leaves a half picture to recover.
    if (const WriteResult written = replaceFileAtomically(directory_ / fileName, image.pngData); !written)
        throw CustomCharmStoreError(written.error());
    CustomCharmEntry entry{id, name, wholeSecondNow(), fileName, image.metrics, image.palette};
    entries_.push_back(entry);
    changed_.notify();
    saveManifest();
    return entry;
}

void CustomCharmStore::remove(const UUID& id) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
    // An unknown id is no error; nobody is notified and the manifest is not rewritten.
    if (found == entries_.end()) return;
    // Copied before the erase, which destroys the entry that holds the string.
    const std::string fileName = found->imageFileName;
    entries_.erase(found);
    bitmapCache_.erase(id);
    changed_.notify();
    // Only a bare name of a regular file inside the folder is ever deleted.
    const std::filesystem::path file = directory_ / fileName;
    if (CustomCharmEntry::isValidImageFileName(fileName) && RegularFile::isRegular(file)) {
        std::error_code error;
        // remove also returns false when the file has already gone, but then sets no error, so
        // only a real failure throws. The manifest on disk is then still the old one and goes on
        // naming the picture that stayed.
        if (!std::filesystem::remove(file, error) && error)
            throw CustomCharmStoreError("Could not delete " + file.string() + ": " + error.message());
    }
    // Saved after the picture is deleted. If the run ends in between, the next start prunes the
    // entry; the other way round, the leftover picture would come back as a recovered charm.
    saveManifest();
}

// Frees memory only: the entries and files stay, and charm() reads a dropped picture again when
// asked. Callers that still hold the shared pointer keep their charm.
int CustomCharmStore::purgeBitmaps(const std::unordered_set<UUID>& keeping) {
    int dropped = 0;
    for (auto it = bitmapCache_.begin(); it != bitmapCache_.end();) {
        if (keeping.contains(it->first)) {
            ++it;
        } else {
            // erase returns the next position; stepping on from the erased one would use an
            // invalid iterator.
            it = bitmapCache_.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

void CustomCharmStore::ensureDirectory() const {
    std::error_code error;
    // An existing folder is not an error for create_directories, so this can run before each save.
    std::filesystem::create_directories(directory_, error);
    if (error) throw CustomCharmStoreError("Could not create " + directory_.string() + ": " + error.message());
}

void CustomCharmStore::saveManifest() const {
    ensureDirectory();
    Json list = Json::array();
    for (const CustomCharmEntry& entry : entries_)
        list.push_back(entry.toJson());
    // nlohmann's objects keep their keys sorted.
    if (const WriteResult written = replaceFileAtomically(manifestPath(), list.dump(2) + "\n"); !written)
        throw CustomCharmStoreError(written.error());
}

// Bundles copies of the entry and the folder, so readPicture can work from them without touching
// the store's members.
std::optional<CustomCharmStore::PictureFile> CustomCharmStore::pictureFile(const UUID& id) const {
    std::optional<CustomCharmEntry> found = entry(id);
    if (!found) return std::nullopt;
    return PictureFile{std::move(*found), directory_};
}

std::optional<QImage> CustomCharmStore::readPicture(const PictureFile& picture, std::optional<int> side) {
    return readBitmap(picture.directory, picture.entry.imageFileName, side);
}

std::optional<QImage> CustomCharmStore::readBitmap(const std::filesystem::path& directory, const std::string& fileName,
                                                   std::optional<int> side) {
    if (!CustomCharmEntry::isValidImageFileName(fileName)) return std::nullopt;
    // Opened once, and Qt then reads from this descriptor, so the decoded file is the one opened
    // here even if the name is given to another file meanwhile.
    std::optional<RegularFile> file = RegularFile::open(directory / fileName, RegularFile::Links::refuse);
    if (!file) return std::nullopt;
    QFile device;
    // Qt only borrows the descriptor. file is declared before device and so outlives it.
    if (!device.open(file->descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return std::nullopt;
    QImageReader reader(&device);
    // Must come before size(), since that call already picks the decoder.
    readingPNGOnly(reader);
    // The header's size first: a picture claiming a huge size is never decoded.
    const QSize size = reader.size();
    // A side of 4096 still passes, 4097 does not. An invalid size means the header could not be
    // read.
    if (!size.isValid() || size.width() > kMaximumBitmapSide || size.height() > kMaximumBitmapSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Without a side, or with one of 0 or less, the picture keeps its stored size. Otherwise the
    // result is exactly side by side, even when the file is not square.
    if (side && *side > 0 && image.size() != QSize(*side, *side)) {
        // Premultiplied first, so the smoothing never bleeds the colour of clear pixels.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    .scaled(*side, *side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// Gives the entries in manifest order, each with a flag telling whether its file name may be used.
// Pictures are not looked at here; pruneMissingBitmaps does that.
std::vector<CustomCharmStore::LoadedEntry> CustomCharmStore::decodeManifest() {
    int error = 0;
    std::optional<RegularFile> file = RegularFile::open(manifestPath(), RegularFile::Links::refuse, &error);
    // Only a manifest that is not there counts as empty; one that is there is never saved over.
    if (!file) {
        if (error != ENOENT && error != ENOTDIR) setManifestAside();
        return {};
    }
    const std::optional<std::string> text = file->readAll(kMaximumManifestBytes);
    if (!text) {
        setManifestAside();
        return {};
    }
    try {
        // Nesting far beyond a manifest's own would overflow the stack when an element is copied.
        const std::optional<Json> parsed = json::parseNested(*text);
        // Thrown to reach the catch below, so bad JSON, a wrong top level and a bad entry all end
        // the same way: the manifest is set aside and the list is empty.
        if (!parsed) throw DecodingError(DecodingError::Kind::dataCorrupted, "not JSON, or nested too deeply");
        const Json& list = *parsed;
        if (!list.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected an array");
        std::vector<LoadedEntry> loaded;
        for (const Json& element : list) {
            // A name that could lead outside the folder costs only its own entry.
            const auto name = element.is_object() ? element.find("imageFileName") : element.end();
            if (element.is_object() && name != element.end() && name->is_string() &&
                !CustomCharmEntry::isValidImageFileName(name->get_ref<const std::string&>())) {
                // The entry is decoded from a copy with an acceptable name, because an exception
                // from fromJson would give up the whole list. The real name is put back
                // afterwards, and the false flag makes pruneMissingBitmaps drop the entry.
                Json stand = element;
                stand["imageFileName"] = "unusable.png";
                CustomCharmEntry entry = CustomCharmEntry::fromJson(stand);
                entry.imageFileName = name->get<std::string>();
                loaded.push_back({std::move(entry), false});
            } else {
                // Any other fault in one element throws and discards the entries decoded before it
                // as well.
                loaded.push_back({CustomCharmEntry::fromJson(element), true});
            }
            holdMetricsInRange(loaded.back().entry);
        }
        return loaded;
    } catch (const std::exception&) {
        setManifestAside();
        return {};
    }
}

void CustomCharmStore::setManifestAside() {
    std::string stamp = formatISO8601(now_());
    // Colons are not allowed in Windows file names, so a time such as 10:20:30 becomes 10-20-30.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string base = "manifest.corrupt-" + stamp;
    // Two bad manifests in one second both stay: the second takes a numbered name.
    const auto aside = moveAside(manifestPath(), [&](int attempt) {
        // Appended piece by piece: "-" + number trips a false -Wrestrict of g++ 12 at -O3.
        std::string name = base;
        // Attempt 1 gives the base name with ".json", attempt 2 adds "-2" before it.
        if (attempt > 1) {
            name += '-';
            name += std::to_string(attempt);
        }
        name += ".json";
        return name;
    });
    if (aside) {
        Logger::overlay().error("Unreadable charm manifest moved to " + aside->filename().string() + ".");
    } else {
        Logger::overlay().error("Unreadable charm manifest could not be moved aside.");
    }
}

void CustomCharmStore::pruneMissingBitmaps(std::vector<LoadedEntry> loaded) {
    for (LoadedEntry& item : loaded) {
        // The flag is tested first, so a name that is not usable is never joined to the folder
        // path.
        const bool usable = item.usableName && RegularFile::isRegular(directory_ / item.entry.imageFileName);
        if (usable) {
            entries_.push_back(std::move(item.entry));
            continue;
        }
        Logger::overlay().error("Dropping charm " + item.entry.name + ": bitmap missing.");
        prunedIDs_.insert(item.entry.id);
    }
    if (prunedIDs_.empty()) return;
    // An id pruned once is pruned for all its entries, so a duplicate with a good picture goes
    // too. Its picture is then no longer named by an entry and is picked up by
    // recoverOrphanedBitmaps.
    std::erase_if(entries_, [&](const CustomCharmEntry& e) { return prunedIDs_.contains(e.id); });
    try {
        saveManifest();
    } catch (const CustomCharmStoreError&) {
        // The repaired list serves this run; the next start repairs again.
    }
}

void CustomCharmStore::recoverOrphanedBitmaps() {
    std::error_code error;
    std::filesystem::directory_iterator listing(directory_, error);
    if (error) return;
    std::vector<std::string> orphans;
    for (const auto& item : listing) {
        const std::string name = item.path().filename().string();
        // Compared in lower case, so a picture ending in ".PNG" is found too.
        if (lowercased(item.path().extension().string()) != ".png") continue;
        if (!CustomCharmEntry::isValidImageFileName(name) || !RegularFile::isRegular(item.path())) continue;
        const bool named = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const CustomCharmEntry& e) { return e.imageFileName == name; });
        if (!named) orphans.push_back(name);
    }
    // A folder is listed in no particular order; sorting makes the numbers in the recovered names
    // repeatable.
    std::sort(orphans.begin(), orphans.end());

    for (std::size_t i = 0; i < orphans.size(); ++i) {
        const std::string& name = orphans[i];
        std::optional<CharmImageProcessor::Analysis> analysis;
        if (const std::optional<QImage> bitmap = readBitmap(directory_, name)) {
            try {
                analysis = CharmImageProcessor::analyze(*bitmap);
            } catch (const CharmImageError&) {
            }
        }
        // The file is left where it is, so the next start tries it again.
        if (!analysis) {
            Logger::overlay().error("Could not recover " + name + "; skipping.");
            continue;
        }
        // The name's UUID, unless another charm has it already (x.png beside X.png).
        std::optional<UUID> id = UUID::parse(std::filesystem::path(name).stem().string());
        // entry() also sees the charms added earlier in this loop, so two orphans cannot end up
        // with the same id. With a random id the file keeps its old name, and the entry links the
        // two.
        if (!id || entry(*id)) id = UUID::random();
        // The number is the place in the sorted list, not a count of successes: if the first of
        // three pictures fails, the others are named 2 and 3.
        entries_.push_back(CustomCharmEntry{*id, "Recovered charm " + std::to_string(i + 1), wholeSecondNow(), name,
                                            analysis->metrics, analysis->palette});
        ++recoveredCount_;
    }
    if (recoveredCount_ == 0) return;
    try {
        // If this fails, the charms still serve this run, and their pictures are recovered again
        // at the next start because the manifest does not name them.
        saveManifest();
    } catch (const CustomCharmStoreError&) {
    }
}

SystemTime CustomCharmStore::wholeSecondNow() const {
    // Rounds down to the earlier second, so 10.9 s becomes 10 s.
    return std::chrono::floor<std::chrono::seconds>(now_());
}

} // namespace tovrel
