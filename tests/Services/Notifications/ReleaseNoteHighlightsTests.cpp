/*
 * Checks how release notes are reduced to at most three short lines. A lower-case "<li" in the
 * notes selects the HTML path, which does not fall back to Markdown even when it yields nothing;
 * other notes are scanned for lines marked with a hyphen or asterisk and a space. Absent or
 * unmarked notes give an empty list.
 */
#include "Services/Notifications/ReleaseNoteHighlights.h"

#include "Utilities/Graphemes.h"

#include <gtest/gtest.h>

using tovrel::ReleaseNoteHighlights::extract;
using Lines = std::vector<std::string>;

TEST(ReleaseNoteHighlights, TakesHtmlListItemsAndTheirLeadPhrases) {
    // Items that come out empty use up none of the three places: after an image and "..." the
    // result is still A, B, C. In the entities row "&amp;quot;" ends as a quote mark, so the
    // ampersand is decoded before the quotes, while "&lt;" and "&gt;" stay as written.
    struct Case {
        const char* name;
        const char* notes;
        Lines lines;
    } cases[] = {
        {"lead phrase", "<ul><li><strong>Nine new charms</strong> for the winter collection.</li><li>Faster start</li></ul>",
         {"Nine new charms", "Faster start"}},
        {"at most three", "<li>One</li><li>Two</li><li>Three</li><li>Four</li>", {"One", "Two", "Three"}},
        {"attributes", "<li class=\"new\">Shiny <em>rope</em></li>", {"Shiny rope"}},
        {"no closing bracket", "<li>First</li><li", {"First"}},
        {"empty item skipped", "<li><img src=x></li><li>...</li><li>A</li><li>B</li><li>C</li><li>D</li>", {"A", "B", "C"}},
        {"bold lead", "<li><b>Bold</b> rest</li>", {"Bold"}},
        {"entities", "<li>Rope &amp; charm &#39;fix&#39; &quot;q&quot; &lt;x&gt; &amp;quot;</li>",
         {"Rope & charm 'fix' \"q\" &lt;x&gt; \""}},
        {"no end tag", "<li>Runs to the end\n  of the text", {"Runs to the end of the text"}},
        {"capital tags go to markdown", "<UL><LI>Shouting</LI></UL>", {}},
        {"lists never fall back", "<li\n- markdown line", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract(std::string(c.notes)), c.lines) << c.name;
    }
}

TEST(ReleaseNoteHighlights, TakesMarkedMarkdownLines) {
    // A CR LF pair does not end a line here, so the second hyphen stays in the text and the pair
    // becomes a space. The last literal is split before "B" because the hex escape would otherwise
    // take that letter as another digit.
    struct Case {
        const char* name;
        const char* notes;
        Lines lines;
    } cases[] = {
        {"hyphen and asterisk", "Notes\n- First item\n* Second item\n", {"First item", "Second item"}},
        {"indented", "   - Indented\n\t* Tabbed", {"Indented", "Tabbed"}},
        {"other markers", "+ plus\n1. numbered\n-nospace\n", {}},
        {"bold lead", "- **New look** for the menu", {"New look"}},
        {"first sentence", "- Ropes swing further. Charms glow brighter.", {"Ropes swing further"}},
        {"trailing dots", "- Wait for it...", {"Wait for it"}},
        {"only dots then next", "- ...\n- Next one", {"Next one"}},
        {"crlf is one line", "- First\r\n- Second\r\n", {"First - Second"}},
        {"unicode spaces collapse", "- A\xE2\x80\x83\xE2\x80\x83" "B", {"A B"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract(std::string(c.notes)), c.lines) << c.name;
    }
}

TEST(ReleaseNoteHighlights, CutsLongLinesAtFortyFourCharacters) {
    std::string exactly44(44, 'a');
    EXPECT_EQ(extract("- " + exactly44), Lines{exactly44});
    std::string of45(45, 'b');
    // One over the limit: 43 characters are kept and the ellipsis brings the line back to 44.
    EXPECT_EQ(extract("- " + of45), Lines{std::string(43, 'b') + "…"});
    // The 43rd character is a space: it goes before the ellipsis.
    std::string spaced = std::string(42, 'c') + "   " + "dddd";
    EXPECT_EQ(extract("- " + spaced), Lines{std::string(42, 'c') + "…"});
    // Characters are what a reader counts: 45 flags are cut to 43 and an ellipsis.
    std::string flags;
    // Each flag is two code points and eight bytes, yet must count as one character.
    for (int i = 0; i < 45; ++i) flags += "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    Lines cut = extract("- " + flags);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(tovrel::Graphemes::count(cut[0]), 44u);
}

TEST(ReleaseNoteHighlights, AbsentOrUnmarkedNotesGiveNothing) {
    EXPECT_TRUE(extract(std::nullopt).empty());
    EXPECT_TRUE(extract(std::string()).empty());
    EXPECT_TRUE(extract(std::string("Just a paragraph of notes.\nAnother.")).empty());
}
