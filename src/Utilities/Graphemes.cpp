#include "Utilities/Graphemes.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace tovrel::Graphemes {

namespace {

// Walks the character boundaries of the text, byte offsets in the UTF-8 text, calling
// `boundary(offset)` for each after the start until it returns false.
template <class Boundary> void forEachBoundary(std::string_view text, Boundary boundary) {
    // Making an iterator loads ICU's rules, so each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();

    UErrorCode status = U_ZERO_ERROR;
    UText* utext = iterator ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    if (utext && U_SUCCESS(status)) iterator->setText(utext, status);
    if (!utext || U_FAILURE(status)) {
        // Without ICU's rules, fall back to code points: lead bytes start a character.
        for (std::size_t i = 1; i <= text.size(); ++i) {
            if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (!boundary(i)) break;
        }
        if (utext) utext_close(utext);
        return;
    }
    for (int32_t offset = iterator->next(); offset != icu::BreakIterator::DONE; offset = iterator->next()) {
        if (!boundary(static_cast<std::size_t>(offset))) break;
    }
    // The iterator keeps only a shallow reference; leave it pointing at nothing of ours.
    iterator->setText(icu::UnicodeString());
    utext_close(utext);
}

} // namespace

std::size_t count(std::string_view text) {
    std::size_t characters = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++characters;
        return true;
    });
    return characters;
}

std::string prefix(std::string_view text, std::size_t n) {
    // Every character is at least one byte long.
    if (text.size() <= n) return std::string(text);
    std::size_t end = 0;
    std::size_t characters = 0;
    if (n > 0) {
        forEachBoundary(text, [&](std::size_t offset) {
            end = offset;
            return ++characters < n;
        });
    }
    return std::string(text.substr(0, end));
}

} // namespace tovrel::Graphemes
