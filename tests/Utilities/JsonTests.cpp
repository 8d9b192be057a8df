/*
 * Checks JSON parsing with a limit on nesting, and that a refusal for depth can be told apart from
 * a refusal for bad syntax.
 */
#include "Utilities/Json.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// Objects count as levels like arrays, so one object around 63 arrays reaches the limit of 64 and
// two around them exceed it.
TEST(JsonTests, ParsingRefusesNestingBeyondTheLimit) {
    struct Case {
        std::string text;
        bool parses;
        bool tooDeep;
    };
    const Case cases[] = {
        {nested(64), true, false},
        {nested(65), false, true},
        {R"({"a": )" + nested(63) + "}", true, false},
        {R"({"a": {"b": )" + nested(63) + "}}", false, true},
        {nested(200000), false, true},
        {"[[1, 2]", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // Cuts the label short, since the deepest case is 400000 characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        // Starts as true so that the call has to write false itself, on success and on plain
        // syntax errors alike.
        bool tooDeep = true;
        const std::optional<Json> value = json::parseNested(c.text, json::kMaximumDepth, &tooDeep);
        EXPECT_EQ(value.has_value(), c.parses);
        EXPECT_EQ(tooDeep, c.tooDeep);
    }
    EXPECT_EQ(json::parseNested(R"({"a": [1, {"b": null}]})"), Json::parse(R"({"a": [1, {"b": null}]})"));
}

} // namespace
} // namespace tovrel
