/*
 * Finds the oldest creation time in a list of paths with statx(), and gives none when the list is
 * empty or no path has one.
 */
#include "Platform/InstallEvidence.h"

#include "Platform/AppFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tovrel::InstallEvidence {

namespace {

std::optional<SystemTime> birthTime(const std::filesystem::path& path) {
    struct statx info {};
    // A symbolic link is judged by its own birth time, not by its target's.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0) return std::nullopt;
    // statx() can succeed without a birth time. Without this test the zeroed field would read as
    // 1970 and win as the earliest.
    if (!(info.stx_mask & STATX_BTIME)) return std::nullopt;
    using namespace std::chrono;
    return SystemTime(duration_cast<SystemTime::duration>(seconds(info.stx_btime.tv_sec) +
                                                          nanoseconds(info.stx_btime.tv_nsec)));
}

} // namespace

std::optional<SystemTime> earliest(const std::vector<std::filesystem::path>& paths) {
    std::optional<SystemTime> found;
    for (const auto& path : paths) {
        const auto born = birthTime(path);
        if (born && (!found || *born < *found)) found = born;
    }
    return found;
}

std::vector<std::filesystem::path> programFolders(const AppFolders& folders) {
    return {folders.config(), folders.data(), folders.cache()};
}

} // namespace tovrel::InstallEvidence
