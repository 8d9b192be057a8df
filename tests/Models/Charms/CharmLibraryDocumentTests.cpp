// The shipped charm texts: one entry per built-in charm, in catalogue order, in the document
// format the Library reads.
#include "Models/CharmCollection.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Utilities/Json.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// Reads the document from the source tree through the TOVREL_SOURCE_DIR macro, so the result does
// not depend on the working directory. A text that is not valid JSON throws and fails the calling
// test.
Json shippedDocument() {
    std::ifstream file(std::filesystem::path(TOVREL_SOURCE_DIR) / "resources" / "CharmLibrary.json");
    return Json::parse(file);
}

TEST(CharmLibraryDocumentTests, CategoriesAreTheCollectionsBasicsAndTalismans) {
    const Json document = shippedDocument();
    ASSERT_TRUE(document["version"].is_number_integer());
    const Json& categories = document["categories"];
    ASSERT_TRUE(categories.is_array());
    // The whole array is compared, so order, names and the absence of further keys all count. The
    // two groups that are not collections come last.
    Json expected = Json::array();
    for (CharmCollection c : allCases<CharmCollection>())
        expected.push_back({{"id", rawValue(c)}, {"name", displayName(c)}});
    expected.push_back({{"id", "basics"}, {"name", "Basics"}});
    expected.push_back({{"id", "talismans"}, {"name", "Talismans"}});
    EXPECT_EQ(categories, expected);
}

TEST(CharmLibraryDocumentTests, OneEntryPerCharmInCatalogueOrder) {
    const Json document = shippedDocument();
    const Json& charms = document["charms"];
    const auto& rows = CollectionCharmCatalog::entries();
    ASSERT_TRUE(charms.is_array());
    // Stops here on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(charms.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CharmKind kind = rows[i].kind;
        SCOPED_TRACE(std::string(rawValue(kind)));
        const Json& entry = charms[i];
        // The seven are id, name, category, previewImage, region, description and tags, so an
        // extra key fails even if the rest is right.
        EXPECT_EQ(entry.size(), 7u);
        EXPECT_EQ(entry["id"], rawValue(kind));
        EXPECT_EQ(entry["name"], displayName(kind));
        const auto collection = containing(kind);
        // Kinds outside a collection are split by case number: 4 falls under basics and 5 under
        // talismans.
        const std::string category =
            collection ? std::string(rawValue(*collection)) : (caseNumber(kind) < 5 ? "basics" : "talismans");
        EXPECT_EQ(entry["category"], category);
        EXPECT_EQ(entry["previewImage"], rawValue(kind));
        for (const char* key : {"region", "description"}) {
            ASSERT_TRUE(entry[key].is_string()) << key;
            EXPECT_FALSE(entry[key].get<std::string>().empty()) << key;
        }
        ASSERT_TRUE(entry["tags"].is_array());
        EXPECT_FALSE(entry["tags"].empty());
        for (const Json& tag : entry["tags"])
            EXPECT_TRUE(tag.is_string());
    }
}

} // namespace
