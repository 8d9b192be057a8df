/*
 * Turns a drop into a list of local files in two stages. The drop is first read on the caller's
 * thread into a Reading that owns its data; a pool thread then clears old copies, writes the new
 * one and posts the result to the application object's thread. Local files win over any other
 * content, and at most one piece of content is kept per drop. Failures while keeping are logged
 * and leave the list without that file.
 */
#include "Services/DroppedItems.h"

#include "Platform/AppFolders.h"
#include "Platform/PrivateFolder.h"
#include "Utilities/Logger.h"
#include "Utilities/UUID.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QMimeDatabase>
#include <QThreadPool>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tovrel {

namespace {

// Counted in UTF-8 bytes, not characters, as Linux file systems commonly limit names.
constexpr int kMaximumNameBytes = 255;
// A longer part behind the last dot counts as part of the name, not as an extension.
constexpr int kMaximumExtensionLength = 16;
const char* const kSuggestedNameType = "application/x-kde-suggestedfilename";

// What a drop brought, read while the event lasts.
struct Reading {
    std::vector<std::filesystem::path> files; // local file URLs, used where they are
    QByteArray bytes;                         // or one piece of content to keep
    // Empty means that no content was taken; resolve tests this before it calls keep.
    std::string mimeType;
    std::optional<std::string> suggestedName;
};

// Used both on the caller's thread and, through fileName, on the pool thread; QMimeDatabase is
// thread-safe.
const QMimeDatabase& mimeDatabase() {
    static const QMimeDatabase database;
    return database;
}

// Formats that are bookkeeping of the X11 clipboard or Qt, not content.
bool isBookkeeping(const QString& format) {
    static const QStringList names{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", kSuggestedNameType};
    // The "text/" prefix also refuses text/uri-list, so a drop of web links alone offers nothing
    // to keep.
    return names.contains(format) || format.startsWith("application/x-qt-") || format.startsWith("text/");
}

// Content worth keeping: a known type that is not text (SVG pictures count as pictures).
std::optional<QMimeType> keepableType(const QString& format) {
    if (isBookkeeping(format)) return std::nullopt;
    const QMimeType type = mimeDatabase().mimeTypeForName(format);
    if (!type.isValid()) return std::nullopt;
    // Catches text under other names: application/xml inherits text/plain and is refused, while
    // image/svg+xml inherits it too but passes by its prefix.
    if (type.inherits("text/plain") && !type.name().startsWith("image/")) return std::nullopt;
    return type;
}

std::vector<std::filesystem::path> localFiles(const QMimeData& data) {
    std::vector<std::filesystem::path> files;
    if (!data.hasUrls()) return files;
    // In a mixed drop the URLs that are not local are skipped and the local ones keep their order.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.emplace_back(url.toLocalFile().toStdString());
    return files;
}

Reading read(const QMimeData& data) {
    Reading reading;
    reading.files = localFiles(data);
    if (!reading.files.empty()) return reading;
    // The first keepable format with any bytes wins, in the order the source offers them; an empty
    // one lets the search go on.
    for (const QString& format : data.formats()) {
        const std::optional<QMimeType> type = keepableType(format);
        if (!type) continue;
        QByteArray bytes = data.data(format);
        if (bytes.isEmpty()) continue;
        reading.bytes = std::move(bytes);
        reading.mimeType = type->name().toStdString();
        break;
    }
    if (reading.mimeType.empty()) return reading;
    if (data.hasFormat(kSuggestedNameType)) {
        reading.suggestedName = QString::fromUtf8(data.data(kSuggestedNameType)).toStdString();
    } else if (data.hasUrls() && !data.urls().isEmpty()) {
        // The last segment of the page's address names the picture; the address is not fetched.
        const QString segment = data.urls().first().fileName();
        if (!segment.isEmpty()) reading.suggestedName = segment.toStdString();
    }
    return reading;
}

// The format category covers invisible characters such as the right-to-left override, which would
// make a name display differently from what it is.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return true;
    return false;
}

std::optional<QString> extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // Refuses a name with no dot (-1), with its only dot in front, or with a dot at the end;
    // "archive.tar.gz" gives "gz".
    if (dot <= 0 || dot == name.size() - 1) return std::nullopt;
    const QString extension = name.mid(dot + 1);
    if (extension.size() > kMaximumExtensionLength) return std::nullopt;
    for (const QChar c : extension)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) return std::nullopt;
    return extension;
}

// Cuts the text to `bytes` of UTF-8 without splitting a character.
QString cutToBytes(const QString& text, int bytes) {
    // The size is measured again after each cut because a character takes one to four bytes.
    // Characters outside the basic plane are two UTF-16 units, so both halves go together.
    QString cut = text;
    while (!cut.isEmpty() && cut.toUtf8().size() > bytes)
        cut.chop(cut.back().isLowSurrogate() && cut.size() > 1 ? 2 : 1);
    return cut;
}

// Writes the content into a new sub-folder of its own, so two drops with the same name don't
// collide. Returns the path only after the whole content was written and the file closed without
// error.
std::optional<std::filesystem::path> keep(const Reading& reading, const std::filesystem::path& folder) {
    const auto fail = [](const std::string& why) {
        Logger::overlay().error("A dropped item could not be kept: " + why);
        return std::nullopt;
    };
    if (!ensurePrivateFolder(folder)) return fail("the drops folder is not private to this user");
    const std::filesystem::path sub = folder / UUID::random().string();
    if (::mkdir(sub.c_str(), 0700) != 0) return fail(std::strerror(errno));
    const std::filesystem::path destination = sub / DroppedItems::fileName(reading.suggestedName, reading.mimeType);
    // O_EXCL makes an existing file an error instead of overwriting it; the modes here and above
    // admit only the owner.
    const int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    const char* bytes = reading.bytes.constData();
    std::size_t left = static_cast<std::size_t>(reading.bytes.size());
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was written and
        // retries after an interrupting signal.
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // Saved first, because close may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return fail(std::strerror(errno));
    return destination;
}

// When statx fails the earliest possible time is returned, so clearOld counts the entry as old.
SystemTime entryTime(const std::filesystem::path& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0)
        return SystemTime::min();
    // Some file systems keep no birth time; the modification time stands in for it there.
    const statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    return SystemTime(std::chrono::duration_cast<SystemTime::duration>(std::chrono::seconds(stamp.tv_sec) +
                                                                       std::chrono::nanoseconds(stamp.tv_nsec)));
}

} // namespace

const QStringList& DroppedItems::acceptedTypes() {
    static const QStringList types{"text/uri-list", "image/*", "video/*", "audio/*", "application/pdf",
                                   "application/octet-stream"};
    return types;
}

// Judges content by its type alone, without fetching the bytes; an accepted drop can therefore
// still resolve to no files.
bool DroppedItems::canAccept(const QMimeData& data) {
    if (!localFiles(data).empty()) return true;
    for (const QString& format : data.formats())
        if (keepableType(format)) return true;
    return false;
}

std::filesystem::path DroppedItems::folder(const AppFolders& folders) { return folders.cache() / "Drops"; }

void DroppedItems::resolve(const QMimeData& data, const std::filesystem::path& folder,
                           std::function<void(std::vector<std::filesystem::path>)> completion) {
    Reading reading = read(data);
    QThreadPool::globalInstance()->start([reading = std::move(reading), folder, completion = std::move(completion)] {
        clearOld(folder, std::chrono::system_clock::now());
        std::vector<std::filesystem::path> files = reading.files;
        if (!reading.mimeType.empty())
            if (std::optional<std::filesystem::path> kept = keep(reading, folder)) files.push_back(*kept);
        // Posted even when the list is empty, so the caller hears back after a failed copy too.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, files = std::move(files)] { completion(files); },
            Qt::QueuedConnection);
    });
}

std::string DroppedItems::fileName(const std::optional<std::string>& suggestedName, const std::string& mimeType) {
    QString name;
    if (suggestedName) {
        name = QString::fromStdString(*suggestedName).trimmed();
        // Replaced before the stripping below, so "../a.png" becomes "..-a.png" and then "a.png".
        name.replace('/', '-');
        // Leading dots would hide the copy, and "." or ".." would name a folder.
        while (name.startsWith('.') || name.startsWith('-'))
            name.remove(0, 1);
        name = name.trimmed();
        // One such character discards the whole suggestion, and the default name below takes over.
        if (hasControlCharacter(name)) name.clear();
    }
    // An extension the name already has is kept, even if the type would prefer another.
    std::optional<QString> extension = name.isEmpty() ? std::nullopt : extensionOf(name);
    if (name.isEmpty()) name = "Dropped item";
    if (!extension) {
        const QString suffix = mimeDatabase().mimeTypeForName(QString::fromStdString(mimeType)).preferredSuffix();
        if (!suffix.isEmpty()) extension = suffix;
        const QString tail = extension ? "." + *extension : QString();
        // The extension is reserved before the name is cut: with ".png" the name may fill 251
        // bytes. An unknown type gives no suffix, and the name stands alone.
        return (cutToBytes(name, kMaximumNameBytes - static_cast<int>(tail.toUtf8().size())) + tail).toStdString();
    }
    // Only the stem is shortened, so the extension survives: "holiday.jpeg" splits into "holiday"
    // and ".jpeg", leaving the stem up to 250 bytes.
    const QString stem = name.left(name.size() - extension->size() - 1);
    const QString tail = "." + *extension;
    return (cutToBytes(stem, kMaximumNameBytes - static_cast<int>(tail.toUtf8().size())) + tail).toStdString();
}

void DroppedItems::clearOld(const std::filesystem::path& folder, SystemTime now) {
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    // A folder that does not exist yet ends here too, as there is nothing to clear.
    if (error) return;
    const SystemTime cutOff = now - std::chrono::seconds(kKeptSeconds);
    // Collected first, so that the folder isn't changed while it is being listed.
    std::vector<std::filesystem::path> old;
    for (const auto& item : listing) {
        if (item.path().filename().string().starts_with('.')) continue;
        // The comparison is strict: an entry exactly kKeptSeconds old stays.
        if (entryTime(item.path()) < cutOff) old.push_back(item.path());
    }
    // remove_all removes a symlink itself, never what it points to.
    for (const auto& path : old)
        std::filesystem::remove_all(path, error);
}

} // namespace tovrel
