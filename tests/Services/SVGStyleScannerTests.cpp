#include "Services/SVGStyleScanner.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <unicode/regex.h>
#include <unicode/unistr.h>

using tovrel::SVGStyleScanner::externalReferences;
using tovrel::SVGStyleScanner::patternMatches;
using tovrel::SVGStyleScanner::Span;
using tovrel::SVGStyleScanner::without;

namespace {

// The pattern as ICU's backtracking engine runs it: the oracle for short texts in tests.
std::vector<Span> icuMatches(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(R"(@import[^;]*;|url\(\s*['"]?\s*(?!#)[a-zA-Z][a-zA-Z0-9+.\-]*:[^)]*\))"),
        UREGEX_CASE_INSENSITIVE, status));
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(unicode, status));
    auto bytes = [&](int32_t units) {
        std::string prefix;
        unicode.tempSubString(0, units).toUTF8String(prefix);
        return prefix.size();
    };
    std::vector<Span> spans;
    while (matcher->find(status)) spans.push_back({bytes(matcher->start(status)), bytes(matcher->end(status))});
    return spans;
}

std::string removed(const std::string& text, bool imports = true) {
    return without(text, externalReferences(text, imports));
}

} // namespace

TEST(SVGStyleScannerTests, PatternFindsWhatTheRegularExpressionFinds) {
    const std::vector<std::string> texts = {
        "fill:url(#grad);stroke:url(http://example.com/x.svg#a)",
        "@import url(a.css); fill: red",
        "@IMPORT 'x'",                  // no semicolon: no match
        "URL( \"HTTPS://x\" )",         // any case, spaces and a quote
        "url(\u00A0'\u3000data:x)",     // \s is Unicode white space
        "url(\v\x0Bjavascript:x)",      // also the vertical tab
        "url(\u017Fcheme:x) url(\u212Aelvin:x)", // letters that fold onto s and k
        "url(#a:b)",                    // a fragment never matches
        "url('#x:y')",
        "url(1a:b)",                    // a scheme begins with a letter
        "url(a+b.c-d:e)",
        "url(a b:c)",
        "url(a:b",                      // unclosed
        "url(url(url(a:b)",
        "uurl(a:b)rl(javascript:x)",
        "@import a; @import b; url(c:d) url(e:f)",
        "url(\"'a:b)",
        "url('\"a:b)",
        "@import url(x:y",
        "",
    };
    for (const std::string& text : texts) EXPECT_EQ(patternMatches(text), icuMatches(text)) << text;
}

TEST(SVGStyleScannerTests, PatternAgreesWithTheRegularExpressionOnGeneratedTexts) {
    const std::vector<std::string> pieces = {"url(", "URL(", "uRl", "(", ")", "@import", "@ImPoRt", ";", " ", "\t",
                                             "\n", "\v", "\u00A0", "\u2028", "'", "\"", "#", "a", "Z", "9", "+",
                                             ".", "-", ":", "\u017F", "\u212A", "\u00E9", "x:", "/", "\\"};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
        ASSERT_EQ(patternMatches(text), icuMatches(text)) << text;
    }
}

TEST(SVGStyleScannerTests, WiderRuleTakesEveryReferenceOffTheDocument) {
    struct Case {
        std::string text;
        bool imports;
        std::string expected;
    } cases[] = {
        {"fill:url(#a);stroke:url(b.png)", true, "fill:url(#a);stroke:"},
        {"fill:url( ' #a' )", true, "fill:url( ' #a' )"},
        {"a:url(//host/x) b", true, "a: b"},
        {"a:url(http://x", true, "a:"},                       // unclosed runs to the end
        {"a:\\75 rl(http://x) b", true, "a: b"},                // escaped letters
        {"a:\\55\\52\\4C(x)", true, "a:"},
        {"a:u\\rl(x)", true, "a:"},
        {"@import 'x.css'", true, ""},                           // no semicolon
        {"@\\69mport 'x'; b", true, " b"},
        {"@import 'x'; b", false, "@import 'x'; b"},             // imports only where CSS is
        {"url(data:image/png;base64,AA)", true, ""},             // only fragments stay
        {"curl(x)", true, "c"},
        {"url (x)", true, "url (x)"},                           // not a url token
        {"no references", true, "no references"},
    };
    for (const Case& c : cases) EXPECT_EQ(removed(c.text, c.imports), c.expected) << c.text;
}

TEST(SVGStyleScannerTests, LongBaitStaysLinear) {
    // Thousands of openings with no closing parenthesis or semicolon: each is looked at once.
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "url(a:@import ";
    EXPECT_TRUE(patternMatches(text).empty());
    EXPECT_EQ(externalReferences(text, true).size(), 1u);
    EXPECT_EQ(removed(text), "");
}
