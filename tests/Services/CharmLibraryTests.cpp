/*
 * Checks how the charm catalogue is read from JSON, both from the shipped resource folder and from
 * small documents built here. The two helpers make a valid entry and wrap entries in a valid
 * document, and the tests then duplicate, extend or damage them. Duplicate and unknown ids are
 * tolerated, while a malformed document is rejected whole and leaves an empty library. Loading
 * from a folder reports its trouble as one line in the "app" log, so those tests start capturing
 * before they load.
 */
#include "Services/CharmLibrary.h"
#include "Utilities/FixedResourceFolder.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

Json entry(const std::string& id, const std::string& name) {
    return {{"id", id},       {"name", name}, {"region", "Everywhere"}, {"category", "basics"},
            {"description", "A charm."}, {"tags", {"round"}}, {"previewImage", id + "_preview"}};
}

Json document(Json charms) {
    return {{"version", 1}, {"categories", {{{"id", "basics"}, {"name", "Basics"}}}}, {"charms", std::move(charms)}};
}

TEST(CharmLibraryTests, TheShippedTextsDescribeEveryKind) {
    LogCapture log;
    const CharmLibrary library = CharmLibrary::bundled(FixedResourceFolder(TOVREL_BUILD_RESOURCES_DIR));
    EXPECT_TRUE(log.messages("app").empty());
    // A pinned count: adding or removing a shipped entry means changing this number too.
    EXPECT_EQ(library.entries().size(), 161u);
    for (CharmKind kind : allCases<CharmKind>()) {
        const auto found = library.entry(kind);
        ASSERT_TRUE(found) << rawValue(kind);
        EXPECT_EQ(found->kind(), kind);
        EXPECT_FALSE(found->name.empty());
    }
    EXPECT_FALSE(library.categories().empty());
}

TEST(CharmLibraryTests, DuplicatesKeepTheFirstAndUnknownKindsStay) {
    Json charms = Json::array({entry("circle", "First"), entry("circle", "Second"), entry("noSuchKind", "Odd")});
    charms[2]["extra"] = "ignored";
    const CharmLibrary library = CharmLibrary::fromData(document(charms).dump());
    EXPECT_EQ(library.entries().size(), 3u);
    // All three entries stay in the list, but the lookup by kind finds the earlier of the two
    // circles.
    EXPECT_EQ(library.entry(CharmKind::circle)->name, "First");
    EXPECT_EQ(library.byID().at("noSuchKind").name, "Odd");
    // An id that matches no kind yields an empty optional, so callers must test it before use.
    EXPECT_FALSE(library.entries()[2].kind());
    EXPECT_EQ(library.categories(), (std::vector<CharmCategory>{{"basics", "Basics"}}));
    // Reading and writing back gives the document without "extra", with the duplicate still in its
    // place.
    EXPECT_EQ(CharmLibraryDocument::fromJson(document(charms)).toJson(), document(Json::array(
                  {entry("circle", "First"), entry("circle", "Second"), entry("noSuchKind", "Odd")})))
        << "extra keys are dropped";
}

TEST(CharmLibraryTests, ABrokenDocumentGivesTheEmptyLibrary) {
    // Takes one key out of an otherwise valid entry, so the missing key is the sole cause of the
    // failure.
    const auto without = [](const char* key) {
        Json charms = Json::array({entry("circle", "Circle")});
        charms[0].erase(key);
        return document(charms).dump();
    };
    Json versionText = document(Json::array());
    versionText["version"] = "1";
    Json tagNumber = document(Json::array({entry("circle", "Circle")}));
    tagNumber["charms"][0]["tags"] = {1};
    const std::pair<const char*, std::string> cases[] = {
        {"an entry without previewImage", without("previewImage")},
        {"the version as a string", versionText.dump()},
        {"a tag that is not a string", tagNumber.dump()},
        {"not JSON", "{ broken"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TemporaryFolder folder;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the library reads them.
        std::ofstream(folder.path() / "CharmLibrary.json") << bytes;
        LogCapture log;
        const CharmLibrary library = CharmLibrary::bundled(FixedResourceFolder(folder.path()));
        EXPECT_TRUE(library.entries().empty());
        // The categories were valid in the first three cases; they are dropped too, because no
        // part of a bad document is kept.
        EXPECT_TRUE(library.categories().empty());
        EXPECT_FALSE(library.entry(CharmKind::circle));
        const auto errors = log.messages("app");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("CharmLibrary.json is unreadable: ")) << errors[0];
        EXPECT_GT(errors[0].size(), std::string("CharmLibrary.json is unreadable: ").size()) << "with the reason";
    }
}

TEST(CharmLibraryTests, AMissingDocumentIsLogged) {
    TemporaryFolder folder;
    LogCapture log;
    const CharmLibrary library = CharmLibrary::bundled(FixedResourceFolder(folder.path()));
    EXPECT_TRUE(library.entries().empty());
    // A missing file has its own message, apart from the "unreadable" one with its reason.
    EXPECT_EQ(log.messages("app"), std::vector<std::string>{"CharmLibrary.json is missing from the bundle."});
}

} // namespace
