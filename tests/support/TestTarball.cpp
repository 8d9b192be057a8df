/*
 * Builds a gzip-compressed tar archive in memory through libarchive, one header for each entry and
 * data only for regular files.
 */
#include "support/TestTarball.h"

#include <archive.h>

#include <gtest/gtest.h>

namespace tovrel::test {

std::vector<std::uint8_t> tarball(const std::vector<Entry>& entries) {
    // The compressed archive has to fit in this 1 MiB buffer, which is cut to the used length at
    // the end.
    std::vector<std::uint8_t> bytes(1 << 20);
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_gzip(writer);
    EXPECT_EQ(archive_write_open_memory(writer, bytes.data(), bytes.size(), &used), ARCHIVE_OK);
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        if (e.hardlink) {
            archive_entry_set_hardlink(entry, e.target.c_str());
        } else {
            archive_entry_set_filetype(entry, e.type);
            archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 04755);
            if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.target.c_str());
            if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, 0x0103);
            // Tar stores the size in the header ahead of the data, so it must be set before the
            // header is written.
            if (e.type == AE_IFREG) archive_entry_set_size(entry, la_int64_t(e.content.size()));
        }
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << e.path;
        if (!e.hardlink && e.type == AE_IFREG) archive_write_data(writer, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing flushes the last compressed bytes, so used is final only after it.
    archive_write_close(writer);
    archive_write_free(writer);
    bytes.resize(used);
    return bytes;
}

} // namespace tovrel::test
