/*
 * Turns the anchors document between JSON text and CharmAnchors values, and finds one kind's entry
 * in the copy shipped with the application. Text goes through decode, which parses it and hands
 * the tree to fromJson; that calls Entry::fromJson for each charm, and the small decode helpers
 * below read the nested values. Errors travel up as DecodingError and stop at decode, which turns
 * them into an empty result. The toJson methods go the other way with the same keys, so a key
 * changed on one side must be changed on the other. The entry lookup rests on bundled, whose
 * static holds the parsed document for the life of the process.
 */
#include "Models/Charms/CharmAnchors.h"

#include "Utilities/ResourceFolder.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace tovrel {

// The names stand in the order of the enumerators: ring, top, ownRope. A new enumerator needs its
// name at the same position here, and a changed name no longer matches documents already written.
template <> struct EnumTraits<CharmAnchors::Attachment> {
    static constexpr std::array<std::string_view, 3> names{"ring", "top", "ownRope"};
};
// The first name is "auto" although the enumerator is automatic, since auto is a C++ keyword.
template <> struct EnumTraits<CharmAnchors::MeasurementMode> {
    static constexpr std::array<std::string_view, 2> names{"auto", "override"};
};

namespace {

// A member that may be missing or null; both give none.
const Json* optionalMember(const Json& object, const char* key) {
    // On a value that is not an object, find gives end, so the result is none and not an
    // exception.
    auto it = object.find(key);
    // The pointer refers into the object and is good only while that object lives unchanged.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

CharmAnchors::Point decodePoint(const Json& json) {
    return {json::requireNumber(json, "x"), json::requireNumber(json, "y")};
}

Json encode(const CharmAnchors::Point& p) {
    return {{"x", p.x}, {"y", p.y}};
}

CharmAnchors::Box decodeBox(const Json& json) {
    return {json::requireNumber(json, "x"), json::requireNumber(json, "y"),
            json::requireNumber(json, "width"), json::requireNumber(json, "height")};
}

Json encode(const CharmAnchors::Box& b) {
    return {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}};
}

// The values fill Hook by position, so their order here must stay that of its fields; all five are
// doubles and a swap would still compile.
CharmAnchors::Hook decodeHook(const Json& json) {
    return {json::requireNumber(json, "barTop"), json::requireNumber(json, "eyeTop"),
            json::requireNumber(json, "eyeBottom"), json::requireNumber(json, "centreX"),
            json::requireNumber(json, "slotWidth")};
}

Json encode(const CharmAnchors::Hook& h) {
    return {{"barTop", h.barTop},
            {"eyeTop", h.eyeTop},
            {"eyeBottom", h.eyeBottom},
            {"centreX", h.centreX},
            {"slotWidth", h.slotWidth}};
}

// Three outcomes: a missing or null member gives none, a good one gives the decoded value, and a
// present but malformed one throws from decode. So "topAnchor": null is accepted, while
// "topAnchor": {"x": 0.5} fails for want of y.
template <class T, class Decode>
std::optional<T> optional(const Json& object, const char* key, Decode decode) {
    const Json* value = optionalMember(object, key);
    if (!value) return std::nullopt;
    return decode(*value);
}

std::string decodeString(const Json& value) {
    if (!value.is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected a string");
    return value.get<std::string>();
}

// One item that is not a string fails the whole list; an empty array gives an empty vector, which
// is different from an absent list.
std::vector<std::string> decodeStrings(const Json& value) {
    if (!value.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected an array");
    std::vector<std::string> strings;
    for (const Json& item : value)
        strings.push_back(decodeString(item));
    return strings;
}

// A whole number that fits a 64-bit signed integer; 2.5 or 2.0 written as a fraction does not.
std::int64_t requireInteger(const Json& object, const char* key) {
    const Json& value = json::require(object, key);
    // The parser keeps non-negative whole numbers as unsigned, so these need a check against the
    // signed maximum before the conversion below: 9223372036854775807 passes and
    // 9223372036854775808 is refused. Negative numbers are stored signed and skip that check.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not an integer");
    return value.get<std::int64_t>();
}

} // namespace

// Only attachment, hasHook and measurementMode are required; the other members may be left out. No
// member is checked against another, so hasHook can be true while hook is empty.
CharmAnchors::Entry CharmAnchors::Entry::fromJson(const Json& json) {
    Entry entry;
    entry.attachment = json::decodeRaw<Attachment>(json::require(json, "attachment"));
    entry.hasHook = json::requireBool(json, "hasHook");
    entry.body = optional<Box>(json, "body", decodeBox);
    entry.topAnchor = optional<Point>(json, "topAnchor", decodePoint);
    entry.topDepth = json::optionalNumber(json, "topDepth");
    entry.bottomExit = optional<Point>(json, "bottomExit", decodePoint);
    entry.bottomDepth = json::optionalNumber(json, "bottomDepth");
    entry.connectorAnchor = optional<Point>(json, "connectorAnchor", decodePoint);
    entry.hook = optional<Hook>(json, "hook", decodeHook);
    entry.measurementMode = json::decodeRaw<MeasurementMode>(json::require(json, "measurementMode"));
    entry.overriddenFields = optional<std::vector<std::string>>(json, "overriddenFields", decodeStrings);
    entry.overrideReason = optional<std::string>(json, "overrideReason", decodeString);
    entry.reviewNote = optional<std::string>(json, "reviewNote", decodeString);
    return entry;
}

// Writes the three required members in every case and the others only when set, so that reading
// the result gives none again for each absent one.
Json CharmAnchors::Entry::toJson() const {
    Json json = {{"attachment", rawValue(attachment)}, {"hasHook", hasHook}};
    if (body) json["body"] = encode(*body);
    if (topAnchor) json["topAnchor"] = encode(*topAnchor);
    if (topDepth) json["topDepth"] = *topDepth;
    if (bottomExit) json["bottomExit"] = encode(*bottomExit);
    if (bottomDepth) json["bottomDepth"] = *bottomDepth;
    if (connectorAnchor) json["connectorAnchor"] = encode(*connectorAnchor);
    if (hook) json["hook"] = encode(*hook);
    json["measurementMode"] = rawValue(measurementMode);
    if (overriddenFields) json["overriddenFields"] = *overriddenFields;
    if (overrideReason) json["overrideReason"] = *overrideReason;
    if (reviewNote) json["reviewNote"] = *reviewNote;
    return json;
}

CharmAnchors CharmAnchors::fromJson(const Json& json) {
    CharmAnchors anchors;
    anchors.version = requireInteger(json, "version");
    anchors.tolerance = json::requireNumber(json, "tolerance");
    const Json& charms = json::require(json, "charms");
    if (!charms.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch, "charms is not an object");
    // An exception from one entry leaves this loop and discards the entries read before it, so a
    // document is never half loaded.
    for (const auto& [key, value] : charms.items())
        anchors.charms.emplace(key, Entry::fromJson(value));
    return anchors;
}

Json CharmAnchors::toJson() const {
    // Starts as an explicit object so that an empty map is written as {} and not as null, which
    // fromJson would refuse.
    Json entries = Json::object();
    for (const auto& [key, entry] : charms)
        entries[key] = entry.toJson();
    return {{"version", version}, {"tolerance", tolerance}, {"charms", entries}};
}

std::optional<CharmAnchors> CharmAnchors::decode(std::string_view text) {
    // The false argument turns parse exceptions off; bad syntax comes back as a discarded value,
    // tested on the next line.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    try {
        return fromJson(json);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

const std::optional<CharmAnchors>& CharmAnchors::bundled() {
    // Read once; a missing or broken file is not retried and not reported.
    static const std::optional<CharmAnchors> document = []() -> std::optional<CharmAnchors> {
        std::ifstream file(ResourceFolder::shared()->file("Anchors/CharmAnchors.json"), std::ios::binary);
        if (!file) return std::nullopt;
        std::ostringstream bytes;
        // An empty file adds no characters, and the empty text then fails to parse, so it ends as
        // none like any other malformed document.
        bytes << file.rdbuf();
        if (file.bad()) return std::nullopt;
        return decode(bytes.str());
    }();
    return document;
}

// Returns a copy, so a caller can change its entry without touching the shared document. None
// means either no document or no row for the kind.
std::optional<CharmAnchors::Entry> CharmAnchors::entry(CharmKind kind) {
    const auto& document = bundled();
    if (!document) return std::nullopt;
    auto it = document->charms.find(std::string(rawValue(kind)));
    if (it == document->charms.end()) return std::nullopt;
    return it->second;
}

} // namespace tovrel
