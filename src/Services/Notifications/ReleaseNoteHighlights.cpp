/*
 * Boils release notes down to a few short plain lines. `extract` splits the notes into list items,
 * as HTML or as Markdown, and `shorten` turns each into one line: it prefers a bold lead, strips
 * markup, keeps the first sentence and limits the length. Items that come out empty are passed
 * over. The text stays UTF-8 throughout, except inside `regexReplace`, which goes through UTF-16
 * for ICU.
 */
#include "Services/Notifications/ReleaseNoteHighlights.h"

#include "Utilities/Graphemes.h"

#include <memory>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tovrel::ReleaseNoteHighlights {

namespace {

constexpr std::size_t kMostLines = 3;
// Counted in graphemes, not bytes, and includes the ellipsis of a cut line.
constexpr std::size_t kLongestLine = 44;

// Horizontal white space: tab and the space separators, not line breaks.
bool isBlank(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool isBlankOrBreak(UChar32 c) {
    int8_t type = u_charType(c);
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || type == U_LINE_SEPARATOR ||
           type == U_PARAGRAPH_SEPARATOR;
}

// Walks inward from both ends by whole code points, so a multi-byte character is never split. A
// malformed byte gives a negative `c` and stops the walk, which keeps it in the result.
template <class Test>
std::string trim(std::string_view text, Test drop) {
    int32_t length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(text.data(), next, length, c);
        if (c < 0 || !drop(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(text.data(), 0, previous, c);
        if (c < 0 || !drop(c)) break;
        end = previous;
    }
    return std::string(text.substr(start, end - start));
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement is not scanned again:
    // "&amp;amp;" becomes "&amp;", not "&".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::string regexReplace(const std::string& text, const char* pattern, const char* with) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
    // The matcher refers to `source` rather than copying it, so `source` must stay alive and
    // unchanged until the replacement is done.
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), source, 0, status);
    // On an ICU error the text comes back as it was, so a line is still produced.
    if (U_FAILURE(status)) return text;
    icu::UnicodeString replaced = matcher.replaceAll(icu::UnicodeString::fromUTF8(with), status);
    if (U_FAILURE(status)) return text;
    std::string out;
    replaced.toUTF8String(out);
    return out;
}

// Each piece runs to the next "<li", so an item without a closing tag ends where the next begins:
// "<li class="x">One<li>Two</li>" gives "One" and "Two".
std::vector<std::string> htmlItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t at = text.find("<li");
    while (at != std::string::npos) {
        std::size_t next = text.find("<li", at + 3);
        std::string piece = text.substr(at + 3, next == std::string::npos ? std::string::npos : next - at - 3);
        // Skips the attributes of the opening tag; a piece without '>' is no item.
        std::size_t close = piece.find('>');
        if (close != std::string::npos) {
            std::string item = piece.substr(close + 1);
            std::size_t end = item.find("</li>");
            items.push_back(end == std::string::npos ? item : item.substr(0, end));
        }
        at = next;
    }
    return items;
}

std::vector<std::string> markdownItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    std::size_t searchFrom = 0;
    while (start <= text.size()) {
        std::size_t feed = text.find('\n', searchFrom);
        // A carriage return and line feed are one character, which is not a line feed.
        if (feed != std::string::npos && feed > 0 && text[feed - 1] == '\r') {
            // Only `searchFrom` moves, so the line goes on past the break: "- One\r\n- Two\n-
            // Three" gives two items, "One\r\n- Two" and "Three".
            searchFrom = feed + 1;
            continue;
        }
        std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        if (!line.empty()) {
            std::string trimmed = trim(line, isBlank);
            // Indented items count as well. A bare "- " is trimmed to "-" and doesn't match, so it
            // adds no empty item.
            if (trimmed.rfind("- ", 0) == 0 || trimmed.rfind("* ", 0) == 0) items.push_back(trimmed.substr(2));
        }
        if (feed == std::string::npos) break;
        start = searchFrom = feed + 1;
    }
    return items;
}

// Gives the bold text only when the item starts with it: "<strong>Faster</strong> at launch" gives
// "Faster", while "Now <b>faster</b>" gives none.
std::optional<std::string> lead(const std::string& item) {
    std::string t = trim(item, isBlankOrBreak);
    static const std::pair<std::string_view, std::string_view> markers[] = {
        {"<strong>", "</strong>"}, {"<b>", "</b>"}, {"**", "**"}};
    for (const auto& [open, close] : markers) {
        if (t.rfind(open, 0) != 0) continue;
        std::size_t end = t.find(close, open.size());
        if (end != std::string::npos) return t.substr(open.size(), end - open.size());
    }
    return std::nullopt;
}

std::optional<std::string> shorten(const std::string& item) {
    std::string text = lead(item).value_or(item);
    text = regexReplace(text, "<[^>]+>", "");
    replaceAll(text, "**", "");
    replaceAll(text, "&amp;", "&");
    replaceAll(text, "&#39;", "'");
    replaceAll(text, "&quot;", "\"");
    // Must come before the sentence cut, which looks for a period and a space: "Faster.\nSmaller."
    // becomes "Faster. Smaller." and is then cut to "Faster".
    text = regexReplace(text, "\\s+", " ");
    text = trim(text, isBlankOrBreak);
    if (std::size_t stop = text.find(". "); stop != std::string::npos) text.resize(stop);
    while (!text.empty() && text.back() == '.') text.pop_back();
    // An item of markup or periods alone ends up here and yields no line.
    if (text.empty()) return std::nullopt;
    if (Graphemes::count(text) <= kLongestLine) return text;
    // Keeps 43 graphemes and adds the ellipsis, so the result stays within 44; blanks at the cut
    // are dropped so that none stands before the ellipsis.
    return trim(Graphemes::prefix(text, kLongestLine - 1), isBlank) + "…";
}

} // namespace

std::vector<std::string> extract(const std::optional<std::string>& notes) {
    if (!notes || notes->empty()) return {};
    // One "<li" anywhere makes the whole text HTML, and Markdown bullets in it are then not looked
    // for.
    std::vector<std::string> items = notes->find("<li") != std::string::npos ? htmlItems(*notes) : markdownItems(*notes);
    std::vector<std::string> lines;
    for (const std::string& item : items) {
        if (std::optional<std::string> line = shorten(item)) {
            lines.push_back(std::move(*line));
            // Counts finished lines, not items, so an item that yields nothing doesn't use up one
            // of the three places.
            if (lines.size() == kMostLines) break;
        }
    }
    return lines;
}

} // namespace tovrel::ReleaseNoteHighlights
