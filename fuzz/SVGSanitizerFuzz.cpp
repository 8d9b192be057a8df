// Feeds arbitrary bytes to the SVG sanitiser and checks what must hold for every input:
// nothing crashes, an accepted document is accepted again unchanged (cleaning is complete),
// and on short texts the style scanner finds exactly what ICU's regular-expression engine finds.
#include "Services/SVGSanitizer.h"
#include "Services/SVGStyleScanner.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// Prints the broken rule with the text that broke it and aborts, which libFuzzer takes as a crash
// and answers by keeping the input. The detail goes out as a C string, so a text with a zero byte
// is printed only up to that byte.
[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// Turns an ICU offset, counted in UTF-16 units, into a byte offset by encoding the prefix again.
// In "éa" the offset 1 becomes 2, because "é" is one unit but two bytes.
std::size_t utf8Length(const icu::UnicodeString& text, int32_t units) {
    std::string bytes;
    text.tempSubString(0, units).toUTF8String(bytes);
    return bytes.size();
}

// The external style pattern run by ICU itself, as spans of UTF-8 bytes.
std::vector<SVGStyleScanner::Span> icuMatches(const std::string& text) {
    // Compiled on the first call and kept for later inputs, since a fuzz run calls this function a
    // great many times.
    static std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> built(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8("@import[^;]*;|url\\(\\s*['\"]?\\s*(?!#)[a-zA-Z][a-zA-Z0-9+.\\-]*:[^)]*\\)"),
            UREGEX_CASE_INSENSITIVE, status));
        if (U_FAILURE(status)) fail("ICU pattern", u_errorName(status));
        return built;
    }();
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(unicode, status));
    std::vector<SVGStyleScanner::Span> spans;
    while (U_SUCCESS(status) && matcher->find(status)) {
        spans.push_back({utf8Length(unicode, matcher->start(status)), utf8Length(unicode, matcher->end(status))});
    }
    return spans;
}

// ICU replaces ill-formed bytes with U+FFFD, so only well-formed text survives the round trip: a
// lone FF byte comes back as the three bytes EF BF BD and compares unequal.
bool isValidUTF8(const std::string& text) {
    std::string back;
    icu::UnicodeString::fromUTF8(text).toUTF8String(back);
    return back == text;
}

// Spans must be non-empty, ascending, free of overlap and inside the text. Touching spans pass:
// after one that ends at 5, the next may begin at 5.
void checkSpans(const std::string& text, const std::vector<SVGStyleScanner::Span>& spans) {
    std::size_t last = 0;
    for (const auto& span : spans) {
        if (span.begin < last || span.end <= span.begin || span.end > text.size()) fail("span order", text);
        last = span.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    checkSpans(text, SVGStyleScanner::patternMatches(text));
    checkSpans(text, SVGStyleScanner::externalReferences(text, true));
    // Ill-formed text is left out because the replacement characters would shift ICU's byte
    // offsets away from the scanner's.
    if (size <= 512 && isValidUTF8(text) && SVGStyleScanner::patternMatches(text) != icuMatches(text)) {
        fail("scanner differs from ICU", text);
    }

    const SVGSanitizeResult result = SVGSanitizer::sanitize(text);
    if (const auto* accepted = std::get_if<SanitizedSVG>(&result)) {
        if (accepted->xml.size() <= SVGSanitizer::kMaximumBytes) {
            const SVGSanitizeResult again = SVGSanitizer::sanitize(accepted->xml);
            const auto* second = std::get_if<SanitizedSVG>(&again);
            if (!second) fail("cleaned text refused", accepted->xml);
            if (second->xml != accepted->xml || !second->removed.empty()) fail("cleaning not complete", accepted->xml);
        }
    }
    return 0;
}
