/*
 * Checks two helpers on real files in a temporary folder: one deletes leftover temporary files
 * recognised by their names, the other renames something to the first free name. Both tests look
 * at the folder again afterwards, so a file deleted or overwritten by mistake would show.
 */
#include "Platform/AtomicFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// A set, because directory_iterator gives the names in no specified order.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// Attempts count from 1: the first is the bare name, the second ends in "-2".
std::string numbered(const char* base, int attempt) {
    return attempt == 1 ? std::string(base) : std::string(base) + "-" + std::to_string(attempt);
}

TEST(AtomicFileTests, StaleTemporariesGoAndEverythingElseStays) {
    test::TemporaryFolder folder;
    const fs::path dir = folder.path();
    const char* stale[] = {".defaults.json.Ab12Cd", ".manifest.json.XXXXXX",
                           ".0F4E3C2B-1A2B-4C3D-8E9F-001122334455.png.q1w2e3"};
    // Near misses: "corrupt" has seven letters, ".hidden" has no name before its six, "..abcdef"
    // has an empty one, "ab-cd1" contains a hyphen and "notes.Ab12Cd" lacks the leading dot.
    const char* kept[] = {"defaults.json", ".defaults.json.corrupt", ".hidden", "..abcdef", ".x.json.ab-cd1",
                          "notes.Ab12Cd"};
    for (const char* name : stale) writeFile(dir / name, "");
    for (const char* name : kept) writeFile(dir / name, "mine");
    // Only files: neither a folder nor a link of that shape, nor what the link points at.
    fs::create_directory(dir / ".folder.json.Ab12Cd");
    writeFile(dir / "target", "kept");
    fs::create_symlink(dir / "target", dir / ".link.json.Ab12Cd");

    EXPECT_EQ(removeStaleTemporaries(dir), 3);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({".folder.json.Ab12Cd", "target", ".link.json.Ab12Cd"});
    EXPECT_EQ(namesIn(dir), expected);
    EXPECT_EQ(readFile(dir / "target"), "kept");
    // A missing folder is no error: there is nothing to remove.
    EXPECT_EQ(removeStaleTemporaries(dir / "missing"), 0);
}

TEST(AtomicFileTests, MovingAsideTakesTheFirstFreeNameAndReplacesNothing) {
    test::TemporaryFolder folder;
    const fs::path dir = folder.path();
    writeFile(dir / "bad", "second");
    writeFile(dir / "bad.corrupt", "first");
    // A folder takes up a name just as a file does, so "-3" is the first free one.
    fs::create_directory(dir / "bad.corrupt-2");
    const auto aside = moveAside(dir / "bad", [](int n) { return numbered("bad.corrupt", n); });
    EXPECT_EQ(aside, dir / "bad.corrupt-3");
    EXPECT_EQ(readFile(dir / "bad.corrupt-3"), "second");
    EXPECT_EQ(readFile(dir / "bad.corrupt"), "first");
    EXPECT_FALSE(fs::exists(dir / "bad"));

    // A folder moves too; with every name taken, nothing moves.
    fs::create_directory(dir / "box");
    // The last argument limits the attempts: three reach only the taken names up to "-3", while a
    // fourth finds "-4" free.
    EXPECT_EQ(moveAside(dir / "box", [](int n) { return numbered("bad.corrupt", n); }, 3), std::nullopt);
    EXPECT_TRUE(fs::is_directory(dir / "box"));
    EXPECT_EQ(moveAside(dir / "box", [](int n) { return numbered("bad.corrupt", n); }, 4), dir / "bad.corrupt-4");
}

} // namespace
} // namespace tovrel
