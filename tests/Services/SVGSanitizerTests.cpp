/*
 * Tests sanitize from both sides: what it refuses and for which reason, and what it takes out of a
 * document it accepts. Helpers wrap a body in an svg root or build texts that lie exactly on a
 * limit or one past it. Tables of cases are then compared with the SVGRejection in the result, or
 * with the cleaned xml and the list of removals in a SanitizedSVG. The rest covers the cost of
 * chained use references, isLocalReference on its own, and whether Qt loads the cleaned text.
 */
#include "Services/SVGSanitizer.h"
#include "Services/SVGTestImages.h"

#include <QByteArray>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using tovrel::SanitizedSVG;
using tovrel::SVGRejection;
using tovrel::SVGSanitizer::isLocalReference;
using tovrel::SVGSanitizer::kMaximumBytes;
using tovrel::SVGSanitizer::sanitize;
using tovrel::test::dataURI;
using tovrel::test::gzipped;
using tovrel::test::pngHeader;

namespace {

// Declares the xlink prefix for the bodies, since an undeclared prefix is refused. One test
// inserts text at offset 4, right after the element's name, and another expects this tag back byte
// for byte.
const std::string kOpen = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)";

std::string svg(const std::string& body) { return kOpen + body + "</svg>"; }

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The names differ because XML forbids the same attribute twice on one element: attributes(2)
// gives a0 and a1. A repeated name would be refused for that reason and leave the limit untested.
std::string attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text;
}

// A document whose deepest element (a path) lies `depth` levels down, the root being level 1.
std::string nested(int depth) { return svg(repeated("<g>", depth - 2) + "<path/>" + repeated("</g>", depth - 2)); }

// Without a default case, compilers can warn when a new enumerator is not listed.
const char* describe(SVGRejection rejection) {
    switch (rejection) {
    case SVGRejection::unsafeOrInvalid: return "unsafeOrInvalid";
    case SVGRejection::notSVG: return "notSVG";
    case SVGRejection::empty: return "empty";
    case SVGRejection::tooLarge: return "tooLarge";
    case SVGRejection::nothingDrawn: return "nothingDrawn";
    }
    return "?";
}

// Puts acceptance and each refusal into one kind of text, so a table can expect either and a
// failure prints readably.
std::string describe(const tovrel::SVGSanitizeResult& result) {
    if (const auto* rejection = std::get_if<SVGRejection>(&result)) return describe(*rejection);
    return "accepted";
}

std::string image(const std::string& reference) { return "<image width=\"4\" height=\"4\" xlink:href=\"" + reference + "\"/>"; }

// A text of exactly `size` bytes: a drawable document padded with white space.
std::string ofSize(std::size_t size) {
    // White space after the root is legal XML, so only the size changes. A size below the
    // document's own would cut it off and make it invalid.
    std::string text = svg("<path/>");
    text.resize(size, ' ');
    return text;
}

} // namespace

// Where a text breaks several rules, the expected reason shows which check comes first. Blanks
// past the size limit are empty, not tooLarge, and an html root holding a path is notSVG. An
// entity declaration is refused even inside a comment, where a parser would ignore it, and a
// doctype in lower case too.
TEST(SVGSanitizerTests, RefusesInTheOrderOfTheChecks) {
    struct Case {
        std::string name;
        std::string text;
        SVGRejection expected;
    } cases[] = {
        {"three spaces", "   ", SVGRejection::empty},
        {"nothing", "", SVGRejection::empty},
        {"unicode white space", "\n\t\u00A0\u3000\u2028", SVGRejection::empty},
        {"one byte too many", ofSize(kMaximumBytes + 1), SVGRejection::tooLarge},
        {"huge and blank", std::string(kMaximumBytes + 10, ' '), SVGRejection::empty},
        {"lower-case doctype", "<!doctype svg>" + svg("<path/>"), SVGRejection::unsafeOrInvalid},
        {"entity in a comment", svg("<!-- <!EnTiTy x 'y'> --><path/>"), SVGRejection::unsafeOrInvalid},
        {"undeclared entity", svg("<text>&foo;</text>"), SVGRejection::unsafeOrInvalid},
        {"unclosed element", kOpen + "<path>", SVGRejection::unsafeOrInvalid},
        {"two roots", svg("<path/>") + svg("<path/>"), SVGRejection::unsafeOrInvalid},
        {"undeclared prefix", svg("<x:path/>"), SVGRejection::unsafeOrInvalid},
        {"broken UTF-8", svg("<text>\xff\xfe</text>"), SVGRejection::unsafeOrInvalid},
        {"not XML", "svg { fill: red }", SVGRejection::unsafeOrInvalid},
        {"html root", "<html><path/></html>", SVGRejection::notSVG},
        {"capital root", "<SVG><path/></SVG>", SVGRejection::notSVG},
        {"only a script", svg("<script>alert(1)</script>"), SVGRejection::nothingDrawn},
        {"path inside defs", svg("<defs><path/></defs>"), SVGRejection::nothingDrawn},
        {"only a group", svg("<g/>"), SVGRejection::nothingDrawn},
        {"too deep", nested(257), SVGRejection::unsafeOrInvalid},
        {"too many attributes", svg("<path" + attributes(257) + "/>"), SVGRejection::unsafeOrInvalid},
        {"too many elements", svg(repeated("<path/>", 262'144)), SVGRejection::unsafeOrInvalid},
    };
    for (const Case& c : cases) {
        const auto result = sanitize(c.text);
        const auto* rejection = std::get_if<SVGRejection>(&result);
        // The pointer is null when a text was accepted, so the test has to stop before reading it.
        ASSERT_NE(rejection, nullptr) << c.name;
        EXPECT_EQ(*rejection, c.expected) << c.name << ": " << describe(*rejection);
    }
}

// The limits themselves are still allowed, and the refusals above go one past them. nested(256) is
// the root, 254 groups and the path; 262,143 paths and the root make 262,144 elements.
TEST(SVGSanitizerTests, AcceptsUpToEachLimit) {
    EXPECT_EQ(describe(sanitize(ofSize(kMaximumBytes))), "accepted");
    EXPECT_EQ(describe(sanitize(nested(256))), "accepted");
    EXPECT_EQ(describe(sanitize(svg("<path" + attributes(256) + "/>"))), "accepted");
    EXPECT_EQ(describe(sanitize(svg(repeated("<path/>", 262'143)))), "accepted"); // with the root, the limit
}

TEST(SVGSanitizerTests, CleansAndListsWhatItRemoved) {
    struct Case {
        std::string name;
        std::string body;
        // Compared whole, so order and repeats count: an element's children are cleaned before its
        // attributes, and two dropped references give two entries. An element is listed in angle
        // brackets, with a single entry for it and its children, and an attribute after an @, both
        // spelled as in the source.
        std::vector<std::string> removed;
        // One pass is not enough for style text: in uurl(a:b)rl(javascript:x), cutting url(a:b)
        // joins the rest into url(javascript:x), which has to go as well. With one more layer,
        // uuurl(a:b)rl(c:d)rl(e:f), the expected value is empty, so even the harmless "fill:"
        // goes.
        std::vector<std::string> kept;   // texts the cleaned xml still holds
        // The pixel case relies on this list. Embedded images share one budget, spent in document
        // order: 4096 by 4096 is 16,777,216 pixels and stays, while the single pixel after it is
        // dropped.
        std::vector<std::string> absent; // texts it no longer holds
    } cases[] = {
        {"plain drawing", "<g><path d=\"M0 0h1\"/></g>", {}, {"<g><path d=\"M0 0h1\"/></g>"}, {}},
        {"relative image file", "<image href=\"picture.png\" width=\"4\"/>",
         {"@href (external)"}, {"<image width=\"4\"/>"}, {"picture.png"}},
        {"event handlers", "<path onload=\"a()\" ONCLICK=\"b()\" onMouseOver=\"c()\" one=\"1\" d=\"M0 0\"/>",
         {"@onload", "@ONCLICK", "@onMouseOver", "@one"}, {"d=\"M0 0\""}, {"a()", "b()", "c()"}},
        {"children before attributes", "<g onclick=\"x()\"><script>y()</script><path/></g>",
         {"<script>", "@onclick"}, {"<g><path/></g>"}, {"x()", "y()"}},
        {"forbidden names in any case", "<SCRIPT/><foreignObject><p/></foreignObject><animate/><set/><Handler/><path/>",
         {"<SCRIPT>", "<foreignObject>", "<animate>", "<set>", "<Handler>"}, {"<path/>"}, {}},
        {"foreign namespace with children", "<i:meta xmlns:i=\"urn:editor\"><path/></i:meta><path/>",
         {"<meta>"}, {}, {"urn:editor", "meta"}},
        {"style attribute", "<path style=\"fill:url(#grad);stroke:url(https://example.com/x)\"/>",
         {"@style (external url)"}, {"style=\"fill:url(#grad);stroke:\""}, {"example.com"}},
        {"style element import", "<style>@import url(\"a.css\"); .a { fill: red }</style><path class=\"a\"/>",
         {"<style> (external url)"}, {"<style> .a { fill: red }</style>"}, {"a.css"}},
        {"style element in CDATA", "<style><![CDATA[.a{fill:url(ftp://x)}]]></style><path/>",
         {"<style> (external url)"}, {"<style>.a{fill:}</style>"}, {"ftp"}},
        {"import without semicolon", "<style>@import 'x.css'</style><path/>",
         {"<style> (external url)"}, {"<style/>"}, {"x.css"}},
        {"elements hiding style text", "<style>.a{fill:ur<g/>l(http://x)}</style><path/>",
         {"<g>", "<style> (external url)"}, {"<style>.a{fill:}</style>"}, {"//x"}},
        {"deletion that joins a reference", "<path style=\"fill:uurl(a:b)rl(javascript:x)\"/>",
         {"@style (external url)"}, {"style=\"fill:\""}, {"javascript"}},
        {"deletions that keep joining references", "<path style=\"fill:uuurl(a:b)rl(c:d)rl(e:f)\"/>",
         {"@style (external url)"}, {"style=\"\""}, {"e:f"}},
        {"escaped url in style", "<path style=\"fill:\\75 rl(http://x)\"/>",
         {"@style (external url)"}, {"style=\"fill:\""}, {"//x"}},
        {"url in a presentation attribute", "<path fill=\"url(http://x/p)\" stroke=\"url(#g)\" filter=\"url(f.svg#a)\"/>",
         {"@fill (external)", "@filter (external)"}, {"stroke=\"url(#g)\""}, {"//x/p", "f.svg"}},
        {"xlink reference kinds",
         "<use xlink:href=\"#a\"/><image xlink:href=\"data:image/svg+xml;base64,AA\"/><use xlink:href=\"file:///etc/passwd\"/>",
         {"@href (external)", "@href (external)"}, {"xlink:href=\"#a\""}, {"svg+xml", "passwd"}},
        {"fragments only as names, untrimmed",
         "<use xlink:href=\"#a\"/><use href=\"  #a\"/><use href=\"#d/../x.png\"/><use href=\"#a b\"/><use href=\"#1a\"/>",
         {"@href (external)", "@href (external)", "@href (external)", "@href (external)"},
         {"<use xlink:href=\"#a\"/><use/><use/><use/><use/>"}, {"x.png"}},
        {"image keeps only checked inline data",
         image("#frag") + image("  #frag") + image("#d/../x.png") + image("DATA:image/png;base64," + tovrel::test::base64(pngHeader(1, 1))) +
             image(dataURI("png", pngHeader(1, 1))),
         {"@href (external)", "@href (external)", "@href (external)", "@href (external)"},
         {"xlink:href=\"" + dataURI("png", pngHeader(1, 1)) + "\""}, {"frag", "x.png", "DATA"}},
        {"documents inside raster types",
         image(dataURI("png", svg("<image xlink:href=\"x.png\"/>"))) + image(dataURI("png", gzipped(svg("<path/>")))) +
             image(dataURI("webp", "RIFF" + svg("<path/>"))),
         {"@href (external)", "@href (external)", "@href (external)"}, {}, {"base64"}},
        {"embedded pixels past the limit", image(dataURI("png", pngHeader(4096, 4096))) + image(dataURI("png", pngHeader(1, 1))),
         {"@href (external)"}, {dataURI("png", pngHeader(4096, 4096))}, {dataURI("png", pngHeader(1, 1))}},
        {"use with conflicting references",
         "<defs><path id=\"a\"/><path id=\"b\"/></defs><use href=\"#a\" xlink:href=\"#b\"/><use href=\"#a\" xlink:href=\"#a\"/>",
         {"@href (external)", "@href (external)"}, {"<use/><use href=\"#a\" xlink:href=\"#a\"/>"}, {}},
        {"xlink prefix bound elsewhere",
         "<g xmlns:xlink=\"urn:other\"><image xlink:href=\"/etc/passwd\"/><use xlink:href=\"#a\"/></g>",
         {"@href (external)"}, {"xlink:href=\"#a\""}, {"passwd"}},
        {"href of another namespace", "<a xmlns:o=\"urn:o\" o:href=\"page.html\"><path/></a>",
         {}, {"o:href=\"page.html\""}, {}},
        {"empty sections", "<style><![CDATA[]]></style><text><![CDATA[]]></text>", {}, {"<style/><text/>"}, {}},
        {"comments and instructions", "<!-- note --><?editor x?><path/><!-- end -->", {}, {"<path/>"},
         {"note", "editor", "end"}},
    };
    for (const Case& c : cases) {
        const auto result = sanitize(svg(c.body));
        const auto* accepted = std::get_if<SanitizedSVG>(&result);
        ASSERT_NE(accepted, nullptr) << c.name << ": " << describe(result);
        EXPECT_EQ(accepted->removed, c.removed) << c.name;
        for (const std::string& text : c.kept) EXPECT_NE(accepted->xml.find(text), std::string::npos) << c.name << ": " << text << " in " << accepted->xml;
        // The whole xml is searched, so an absent text must not occur inside anything that is
        // kept.
        for (const std::string& text : c.absent) EXPECT_EQ(accepted->xml.find(text), std::string::npos) << c.name << ": " << text << " in " << accepted->xml;

        // The cleaned text is a finished document: cleaning it again changes nothing.
        const auto again = sanitize(accepted->xml);
        // A change on the second pass would mean that the first left something behind or wrote
        // text that reads differently when parsed again.
        const auto* second = std::get_if<SanitizedSVG>(&again);
        ASSERT_NE(second, nullptr) << c.name;
        EXPECT_EQ(second->xml, accepted->xml) << c.name;
        EXPECT_TRUE(second->removed.empty()) << c.name;
    }
}

// The XML declaration, the comment and the newlines outside the root go. The text must survive
// although the declaration names UTF-16 and the bytes are UTF-8. The line break in the attribute
// has to stay escaped, since a parser reads a raw one there as a space.
TEST(SVGSanitizerTests, KeepsOnlyTheRootElementWithItsNamespacesAndEscapes) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- before -->\n" +
                             svg("<text x=\"1\" data-q=\"a&quot;b&#10;c&lt;\">1 &lt; 2 &amp; \u00E9</text>") + "\n";
    const auto result = sanitize(text);
    const auto* accepted = std::get_if<SanitizedSVG>(&result);
    ASSERT_NE(accepted, nullptr) << describe(result);
    EXPECT_EQ(accepted->xml, kOpen + "<text x=\"1\" data-q=\"a&quot;b&#10;c&lt;\">1 &lt; 2 &amp; \u00E9</text></svg>");
}

TEST(SVGSanitizerTests, BoundsWhatUseReferencesMultiply) {
    // Ten uses of the level below at each of eight levels would draw 10^8 elements.
    std::string bomb = "<defs><path id=\"l0\" d=\"M0 0h1\"/>";
    // Each group draws the one below it ten times: l1 draws 10 paths, l2 draws 100, l8 draws 10^8.
    // The text itself has fewer than a hundred elements, so the limit on elements can't catch it.
    for (int level = 1; level <= 8; ++level) {
        bomb += "<g id=\"l" + std::to_string(level) + "\">" +
                repeated("<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>", 10) + "</g>";
    }
    // Content of defs is not drawn by itself; this use sets the multiplication off.
    bomb += "</defs><use xlink:href=\"#l8\"/>";

    std::string chain = "<path id=\"c0\"/>"; // a long but cheap chain of references
    // The last use, c99, reaches the path after 99 references, but each use has a single target,
    // so the work adds up instead of multiplying.
    for (int i = 1; i < 100; ++i) chain += "<use id=\"c" + std::to_string(i) + "\" href=\"#c" + std::to_string(i - 1) + "\"/>";

    struct Case {
        std::string name;
        std::string body;
        std::string expected;
    } cases[] = {
        {"exponential uses", bomb, "unsafeOrInvalid"},
        {"use of itself", "<use id=\"a\" href=\"#a\"/>", "unsafeOrInvalid"},
        {"use of an ancestor", "<g id=\"a\"><path/><use xlink:href=\"#a\"/></g>", "unsafeOrInvalid"},
        {"two uses of each other", "<use id=\"a\" href=\"#b\"/><use id=\"b\" href=\"#a\"/>", "unsafeOrInvalid"},
        {"chain deeper than the renderer may go", "<path id=\"d0\"/>" + [] {
             std::string uses;
             // The uses are siblings right under the root, so the nesting limit does not apply.
             // Even so, d300 reaches the path only through 300 references, followed one inside the
             // other.
             for (int i = 1; i <= 300; ++i) uses += "<use id=\"d" + std::to_string(i) + "\" href=\"#d" + std::to_string(i - 1) + "\"/>";
             return uses;
         }(), "unsafeOrInvalid"},
        {"cycle behind a reference the renderer ignores",
         "<path id=\"p\"/><use xmlns:o=\"urn:o\" id=\"a\" o:href=\"#p\" href=\"#a\"/>", "unsafeOrInvalid"},
        {"deep chain behind references the renderer ignores", "<path id=\"e0\"/>" + [] {
             std::string uses;
             for (int i = 1; i <= 300; ++i) {
                 // o:href points straight at the path, so a check that followed it would see each
                 // chain as one step long. The plain href, which leads through up to 300
                 // references, has to be the one that counts.
                 uses += "<use xmlns:o=\"urn:o\" o:href=\"#e0\" id=\"e" + std::to_string(i) + "\" href=\"#e" +
                         std::to_string(i - 1) + "\"/>";
             }
             return uses;
         }(), "unsafeOrInvalid"},
        {"long cheap chain", chain, "accepted"},
        {"missing target", "<use href=\"#nowhere\"/>", "accepted"},
        {"a few uses", "<defs><path id=\"p\"/></defs>" + repeated("<use href=\"#p\"/>", 50), "accepted"},
    };
    // A missing target is accepted although nothing would appear: a use counts as drawn content
    // whether or not its reference can be found.
    for (const Case& c : cases) EXPECT_EQ(describe(sanitize(svg(c.body))), c.expected) << c.name;
}

// A local reference is a # and an XML name, taken as written: white space is not trimmed and %61
// is not decoded. A name can't start with a digit, so #1a fails while #_x31_:b-c.d passes. Letters
// beyond ASCII are allowed, but broken UTF-8 is not.
TEST(SVGSanitizerTests, LocalReferences) {
    struct Case {
        std::string value;
        bool local;
    } cases[] = {
        {"#a", true},
        {"#_x31_:b-c.d", true},
        {"#\u00E9t\u00E9", true},
        {"  #a \n", false}, // the renderer looks for an element named " #a \n" less its first character
        {"#a ", false},
        {"#d/../x.png", false},
        {"#a b", false},
        {"#1a", false},
        {"#%61", false},
        {"#", false},
        {"#\xff", false},
        {"DATA:IMAGE/PNG;base64,AA", false},
        {"data:image/png;base64,AA", false}, // inline data is checked on images, never a reference elsewhere
        {"data:image/svg+xml;base64,AA", false},
        {"https://example.com/a.png", false},
        {"file:///tmp/a.png", false},
        {"a.png", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLocalReference(c.value), c.local) << c.value;
}

TEST(SVGSanitizerTests, CleanedTextRendersFromMemory) {
    // The raw string needs a delimiter because the bracket and quote after x( would end a plain
    // one. Offset 4 lies just after the root's name, so the viewBox becomes its first attribute.
    const auto result = sanitize(svg(R"svg(<rect width="10" height="10" fill="red" onload="x()"/>)svg").insert(4, R"( viewBox="0 0 10 10")"));
    const auto* accepted = std::get_if<SanitizedSVG>(&result);
    ASSERT_NE(accepted, nullptr) << describe(result);
    // A byte array is taken as the document itself, where a QString would be taken as a file name.
    // The test asks only that it loads, not what it draws.
    QSvgRenderer renderer(QByteArray::fromStdString(accepted->xml));
    EXPECT_TRUE(renderer.isValid());
}
