/*
 * Checks counting and cutting of text by the characters a reader sees rather than by bytes or code
 * points. Both functions must agree on where one character ends, so the same joined emoji, flags
 * and combining marks run through each. Malformed input is held to looser bounds.
 */
#include "Utilities/Graphemes.h"

#include <gtest/gtest.h>

using tovrel::Graphemes::count;
using tovrel::Graphemes::prefix;

namespace {

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"; // ZWJ sequence
const std::string kFrance = "\U0001F1EB\U0001F1F7";
const std::string kGermany = "\U0001F1E9\U0001F1EA";
const std::string kWave = "\U0001F44B\U0001F3FD"; // emoji with a skin-tone modifier
const std::string kAccented = "e\u0301\u0323";      // e with two combining marks

// Inside this function the parameter hides the imported count function.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

} // namespace

// Flags are pairs of regional indicators, so France followed by Germany is four code points but
// two characters: the pairs have to be formed from the left.
TEST(GraphemesTests, CountsWhatAReaderSeesAsCharacters) {
    struct Case {
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {kAccented, 1},
        {kAccented + "a" + kAccented, 3},
        {kFamily, 1},
        {kFrance + kGermany, 2},
        {kWave + "!", 2},
        {"\r\n", 1},
        {"\u1100\u1161\u11A8", 1}, // a Hangul syllable from its jamo
        {"\u00E9t\u00E9", 3},
        {repeated("\U0001F600", 101), 101},
    };
    for (const Case& c : cases) EXPECT_EQ(count(c.text), c.characters) << c.text;
}

// The length is in characters: 101 emoji of four bytes each, cut to 100, leave 400 bytes. A length
// beyond the end returns the whole text, and 0 returns nothing.
TEST(GraphemesTests, PrefixCutsBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string expected;
    } cases[] = {
        {"abc", 10, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"", 5, ""},
        {repeated(kAccented, 3), 2, repeated(kAccented, 2)},
        {kFamily + "x", 1, kFamily},
        {kFrance + kGermany + kFrance, 2, kFrance + kGermany},
        {kWave + kWave, 1, kWave},
        {repeated("\U0001F600", 101), 100, repeated("\U0001F600", 100)},
        {repeated("x", 250), 100, repeated("x", 100)},
    };
    for (const Case& c : cases) EXPECT_EQ(prefix(c.text, c.n), c.expected) << c.text << " / " << c.n;
}

TEST(GraphemesTests, BrokenUTF8NeverCutsOutsideTheText) {
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape before it. The final byte starts a two-byte sequence that never ends.
    const std::string text = "a\xff\xfe" "b\xc3";
    EXPECT_LE(prefix(text, 2).size(), text.size());
    EXPECT_EQ(prefix(text, 100), text);
    EXPECT_GE(count(text), 3u);
}
