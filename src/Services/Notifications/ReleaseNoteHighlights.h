#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::ReleaseNoteHighlights {

// At most three short lines (44 characters each) from release notes in HTML ("<li" items) or
// markdown ("- " and "* " lines), in the order of the notes; each line is an item's leading
// emphasised phrase or its first sentence, without markup.
std::vector<std::string> extract(const std::optional<std::string>& notes);

} // namespace tovrel::ReleaseNoteHighlights
