#include "Utilities/Json.h"

namespace tovrel::json {

namespace {

// Thrown from the parser's callback: ends the parse at the first level too many.
struct NestedTooDeep {};

} // namespace

std::optional<Json> parseNested(std::string_view text, int maximumDepth, bool* tooDeep) {
    if (tooDeep) *tooDeep = false;
    // The callback sees the depth of the container that opens: 0 for the outermost.
    const Json::parser_callback_t limit = [maximumDepth](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maximumDepth)
            throw NestedTooDeep{};
        return true;
    };
    try {
        Json value = Json::parse(text, limit, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (const NestedTooDeep&) {
        if (tooDeep) *tooDeep = true;
        return std::nullopt;
    }
}

} // namespace tovrel::json
