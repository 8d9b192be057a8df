/*
 * Holds the file-backed and the in-memory defaults to one contract by running the same typed tests
 * on both. Each test makes a fresh store through the fixture and sees it through the UserDefaults
 * interface, so the in-memory one can stand in for the file in other tests. A last test covers the
 * write failure that the in-memory store can be told to report.
 */
#include "Platform/FileUserDefaults.h"
#include "Platform/MemoryUserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace tovrel {
namespace {

using namespace std::chrono;

// What every implementation of user defaults promises.
template <class Defaults> class UserDefaultsContract : public ::testing::Test {
protected:
    // The choice is made at compile time because the constructors differ: the file store needs a
    // path, while the other is built without arguments.
    std::unique_ptr<UserDefaults> make() {
        if constexpr (std::is_same_v<Defaults, FileUserDefaults>) {
            return std::make_unique<FileUserDefaults>(folder_.path() / "defaults.json");
        } else {
            return std::make_unique<Defaults>();
        }
    }
    // The fixture is built anew for each test, so a file store never finds values written by
    // another one.
    test::TemporaryFolder folder_;
};

using Implementations = ::testing::Types<FileUserDefaults, MemoryUserDefaults>;
TYPED_TEST_SUITE(UserDefaultsContract, Implementations);

TYPED_TEST(UserDefaultsContract, EachTypeReadsBackAsItself) {
    // The fixture is a dependent base class in a typed test, so its members are found only through
    // "this".
    auto defaults = this->make();
    // The bytes include 0 and 255, which would be damaged if the data were handled as text.
    const UserDefaults::Data data{0, 1, 2, 250, 255};
    // The count ends in a part below a millisecond, so a store that rounded dates would fail the
    // comparison.
    const auto date = system_clock::time_point(microseconds(1'767'323'045'123'456));
    ASSERT_TRUE(defaults->setBool("flag", true));
    ASSERT_TRUE(defaults->setNumber("number", 0.25));
    ASSERT_TRUE(defaults->setString("text", "https://localhost/feed"));
    ASSERT_TRUE(defaults->setData("data", data));
    ASSERT_TRUE(defaults->setDate("date", date));

    EXPECT_TRUE(defaults->boolean("flag"));
    EXPECT_EQ(defaults->number("number"), 0.25);
    EXPECT_EQ(defaults->string("text"), "https://localhost/feed");
    EXPECT_EQ(defaults->data("data"), data);
    EXPECT_EQ(defaults->date("date"), date);
    // Another type's reader finds nothing.
    EXPECT_EQ(defaults->string("data"), std::nullopt);
    EXPECT_EQ(defaults->date("number"), std::nullopt);
    // The boolean reader has no absent answer, so a value of another type reads as false.
    EXPECT_FALSE(defaults->boolean("text"));
    EXPECT_EQ(defaults->object("missing"), std::nullopt);
}

TYPED_TEST(UserDefaultsContract, StoredTextIsTheCompactJsonFormOfWhatIsStored) {
    auto defaults = this->make();
    ASSERT_TRUE(defaults->setString("text", "a \"b\""));
    ASSERT_TRUE(defaults->setData("data", {'f', 'o', 'o'}));
    ASSERT_TRUE(defaults->setNumber("number", 0.5));
    defaults->registerDefaults({{"registered", UserDefaults::Value(true)}});
    EXPECT_EQ(defaults->storedText("text"), R"("a \"b\"")");
    // JSON has no type for bytes, so they are wrapped in an object as base64; that also keeps them
    // distinct from a string.
    EXPECT_EQ(defaults->storedText("data"), R"({"data":"Zm9v"})");
    EXPECT_EQ(defaults->storedText("number"), "0.5");
    // A registered default is an answer for reading and not a stored value, so it has no stored
    // text.
    EXPECT_EQ(defaults->storedText("registered"), std::nullopt);
    EXPECT_EQ(defaults->storedText("missing"), std::nullopt);
}

TYPED_TEST(UserDefaultsContract, RegisteredDefaultsAnswerOnlyForEmptyKeys) {
    auto defaults = this->make();
    defaults->registerDefaults({{"NSApplicationCrashOnExceptions", UserDefaults::Value(true)}});
    EXPECT_TRUE(defaults->boolean("NSApplicationCrashOnExceptions"));
    // A stored false must win over a registered true, so the lookup has to ask whether the key
    // exists, not whether its value is true.
    ASSERT_TRUE(defaults->setBool("NSApplicationCrashOnExceptions", false));
    EXPECT_FALSE(defaults->boolean("NSApplicationCrashOnExceptions"));
    ASSERT_TRUE(defaults->remove("NSApplicationCrashOnExceptions"));
    EXPECT_TRUE(defaults->boolean("NSApplicationCrashOnExceptions"));
}

TYPED_TEST(UserDefaultsContract, RemoveTakesTheValueAway) {
    auto defaults = this->make();
    ASSERT_TRUE(defaults->setString("com.tovrel.weather.v1", "legacy"));
    ASSERT_TRUE(defaults->remove("com.tovrel.weather.v1"));
    EXPECT_EQ(defaults->object("com.tovrel.weather.v1"), std::nullopt);
    // Removing a key that does not exist counts as success.
    EXPECT_TRUE(defaults->remove("never-there"));
}

TEST(MemoryUserDefaults, ReportsTheFailureItWasToldOf) {
    MemoryUserDefaults defaults;
    defaults.failWrites("disk full");
    const auto result = defaults.setData("k", {1});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "disk full");
    // The failed attempt is counted too.
    EXPECT_EQ(defaults.writeCount(), 1);
}

} // namespace
} // namespace tovrel
