/*
 * Unpacks a tar archive held in memory into a new staging folder, in two passes over the same
 * bytes. The first, check(), reads every header and returns a reason for refusal, or an empty
 * string. Only then does unpack() create the folder, open the bytes again and write each entry
 * under an absolute path below it. From that point a failure goes through refuse(), which removes
 * the folder, so the caller gets either a complete tree or an error.
 */
#include "Platform/UpdateArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <system_error>
#include <vector>

namespace tovrel::UpdateArchive {

namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Accepts tar only, plain or compressed with gzip, xz or zstd. The reader works on the caller's
// bytes without copying them, so they must outlive it. Null when the archive cannot be opened.
Reader openReader(std::span<const std::uint8_t> bytes) {
    Reader reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_zstd(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) reader.reset();
    return reader;
}

// The path's pieces with "." and empty pieces dropped; false for an absolute path or "..".
bool relativePieces(std::string_view path, std::vector<std::string>& pieces) {
    // Callers reuse one vector for many paths. "./a//b/" yields a and b, while "./" yields no
    // pieces and still succeeds, so callers must handle an empty list.
    pieces.clear();
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // `start` may equal the size after a trailing slash; substr() then gives an empty piece, which
    // is dropped.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view piece = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (piece == "..") return false;
        if (!piece.empty() && piece != ".") pieces.emplace_back(piece);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const auto& piece : pieces) {
        if (!text.empty()) text += '/';
        text += piece;
    }
    return text;
}

// A symlink's target stays inside the tree when resolved from the link's own folder.
bool linkStaysInside(const std::vector<std::string>& linkPieces, std::string_view target) {
    if (target.empty() || target.front() == '/') return false;
    // Counts folders between the tree's root and the link. For a/b/link it starts at 2, so
    // "../../c" goes 1, 0, 1 and passes, while "../../../c" reaches -1 and is refused.
    std::int64_t depth = std::int64_t(linkPieces.size()) - 1;
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t slash = target.find('/', start);
        const std::string_view piece =
            target.substr(start, slash == std::string_view::npos ? target.npos : slash - start);
        if (piece == "..") {
            // Checked at each step, so a target that leaves the tree and comes back is refused
            // too.
            if (--depth < 0) return false;
        } else if (!piece.empty() && piece != ".") {
            ++depth;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Errors from the removal are dropped, so the caller sees the reason that led here.
Result refuse(const std::filesystem::path& staging, std::string why) {
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    return Result{false, std::move(why)};
}

// Checks every entry before anything is written.
std::string check(std::span<const std::uint8_t> bytes, const Limits& limits) {
    Reader reader = openReader(bytes);
    if (!reader) return "not an archive";
    archive_entry* entry = nullptr;
    std::int64_t entries = 0, total = 0;
    std::vector<std::string> pieces, targetPieces;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // Counted before the test: a limit of 3 refuses the fourth entry.
        if (++entries > limits.maxEntries) return "too many entries";
        const char* name = archive_entry_pathname(entry);
        if (!name || !relativePieces(name, pieces)) return std::string("unsafe path ") + (name ? name : "");
        // No pieces means the tree's root itself, as in the "./" entry that many tar files begin
        // with. It is fine as a folder, since staging takes its place.
        if (pieces.empty()) {
            if (archive_entry_filetype(entry) != AE_IFDIR) return "an entry without a name";
            continue;
        }
        // A hard link names its target from the archive's root, not from the link's folder, so it
        // gets the same test as an entry's name. The root itself cannot be a target.
        if (const char* hardlink = archive_entry_hardlink(entry)) {
            if (!relativePieces(hardlink, targetPieces) || targetPieces.empty())
                return std::string("unsafe link ") + name;
            continue;
        }
        switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            if (archive_entry_size(entry) < 0) return "a file of unknown size";
            // Summed over the whole archive: with a limit of 100, files of 60 and 40 pass and one
            // more byte is refused.
            total += archive_entry_size(entry);
            if (total > limits.maxTotalBytes) return "too large when unpacked";
            break;
        case AE_IFDIR: break;
        case AE_IFLNK: {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(pieces, target)) return std::string("a link out of the tree: ") + name;
            break;
        }
        default: return std::string("a device, FIFO or socket: ") + name;
        }
        archive_read_data_skip(reader.get());
    }
    // Only a clean end of archive passes. Any other status, warnings included, ends the loop and
    // lands here.
    if (status != ARCHIVE_EOF) return std::string("unreadable archive: ") + archive_error_string(reader.get());
    if (entries == 0) return "an empty archive";
    return {};
}

} // namespace

Result unpack(std::span<const std::uint8_t> bytes, const std::filesystem::path& staging, const Limits& limits) {
    if (std::string why = check(bytes, limits); !why.empty()) return Result{false, why};

    std::error_code error;
    // create_directory() returns false for a folder that already exists. That case returns
    // directly instead of through refuse(), which would delete a folder this call did not make.
    if (!std::filesystem::create_directory(staging, error) || error)
        return Result{false, "cannot make the staging folder: " + error.message()};
    // The mode given at creation is cut by the umask; this sets it outright.
    std::filesystem::permissions(staging, std::filesystem::perms(0755), error);
    // The writer refuses paths that pass through symlinks, so links in the folders above staging
    // are resolved first.
    const std::filesystem::path root = std::filesystem::canonical(staging, error);
    if (error) return refuse(staging, "cannot resolve the staging folder");

    Reader reader = openReader(bytes);
    if (!reader) return refuse(staging, "not an archive");
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_disk_new(), &archive_write_free);
    // No owner or permission restore (no set-id bits); no ".." and no writing through links.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    archive_entry* entry = nullptr;
    std::vector<std::string> pieces;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (!relativePieces(archive_entry_pathname(entry), pieces)) return refuse(staging, "unsafe path");
        if (pieces.empty()) continue;
        const std::string destination = (root / joined(pieces)).string();
        // The writer would resolve a relative path against the process's working folder, so the
        // entry is redirected to its absolute place below the root.
        archive_entry_set_pathname(entry, destination.c_str());
        if (const char* hardlink = archive_entry_hardlink(entry)) {
            std::vector<std::string> target;
            if (!relativePieces(hardlink, target)) return refuse(staging, "unsafe link");
            const std::string linked = (root / joined(target)).string();
            // Hard link targets need the same redirection, as they are opened as paths when the
            // link is made. Symlink targets stay as written, relative to their link.
            archive_entry_set_hardlink(entry, linked.c_str());
        }
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return refuse(staging, std::string("cannot write: ") + archive_error_string(writer.get()));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int data = ARCHIVE_OK;
        // Blocks carry their own offsets, so gaps in a sparse file are kept. ARCHIVE_EOF here ends
        // one entry's data, not the archive.
        while ((data = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return refuse(staging, std::string("cannot write: ") + archive_error_string(writer.get()));
        }
        if (data != ARCHIVE_EOF) return refuse(staging, std::string("unreadable: ") + archive_error_string(reader.get()));
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return refuse(staging, std::string("cannot finish: ") + archive_error_string(writer.get()));
    }
    if (status != ARCHIVE_EOF) return refuse(staging, "unreadable archive");
    // Closing applies work the writer has put off, such as folder times, and can still fail, so
    // success is reported only after it.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) return refuse(staging, "cannot finish the unpack");
    return Result{true, {}};
}

} // namespace tovrel::UpdateArchive
