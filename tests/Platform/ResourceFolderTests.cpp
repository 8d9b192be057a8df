/*
 * Checks how the resource folder is found: a non-empty TOVREL_RESOURCES wins, and otherwise it is
 * share/tovrel/resources beside the folder that holds the executable. The environment is handed in
 * as a map, so the variables of the real one do not sway these cases.
 */
#include "Platform/ExecutableResourceFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

TEST(ExecutableResourceFolder, OverrideFirstThenBesideTheExecutable) {
    const struct {
        const char* name;
        const char* executable;
        std::map<std::string, std::string> environment;
        fs::path expected;
    } cases[] = {
        {"build tree", "/src/build/bin/tovrel", {}, "/src/build/share/tovrel/resources"},
        {"installed tree", "/usr/local/bin/tovrel", {}, "/usr/local/share/tovrel/resources"},
        {"override wins", "/usr/bin/tovrel", {{"TOVREL_RESOURCES", "/tmp/res/"}}, "/tmp/res/"},
        {"empty override is no override",
         "/usr/bin/tovrel",
         {{"TOVREL_RESOURCES", ""}},
         "/usr/share/tovrel/resources"},
        {"relative override is taken from the working folder",
         "/usr/bin/tovrel",
         {{"TOVREL_RESOURCES", "res"}},
         fs::current_path() / "res"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExecutableResourceFolder folder(c.executable, fixedEnvironment(c.environment));
        // Paths are compared element by element, so the trailing slash of /tmp/res/ counts:
        // normalising keeps it, and the root must have it too.
        EXPECT_EQ(folder.root(), c.expected.lexically_normal());
    }
}

TEST(ExecutableResourceFolder, TestProgramsFindTheBuildTreesResources) {
    // Test programs live in build/tests, a sibling of build/bin.
    ExecutableResourceFolder folder(ExecutableResourceFolder::currentExecutable(), fixedEnvironment({}));
    // Compares the folders on disk, not their spelling, so symbolic links do not matter but both
    // must exist.
    EXPECT_TRUE(fs::equivalent(folder.root(), TOVREL_BUILD_RESOURCES_DIR));
    EXPECT_EQ(folder.file("Anchors/CharmAnchors.json"), folder.root() / "Anchors" / "CharmAnchors.json");
}

} // namespace
} // namespace tovrel
