#pragma once

#include "Models/CharmKind.h"
#include "Utilities/CharmArtworkRegions.h"
#include "Utilities/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

class SVGCharm;

// Where the rope meets each built-in charm's artwork, as shipped in "Anchors/CharmAnchors.json"
// or measured at run time. All coordinates in the unit square of the charm's picture, y down.
struct CharmAnchors {
    enum class Attachment { ring, top, ownRope };
    enum class MeasurementMode { automatic, override }; // stored as "auto" and "override"

    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct Box {
        double x = 0; // top-left corner
        double y = 0;
        double width = 0;
        double height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Hook {
        double barTop = 0;
        double eyeTop = 0;
        double eyeBottom = 0;
        double centreX = 0;
        double slotWidth = 0;
        friend bool operator==(const Hook&, const Hook&) = default;

        CharmArtworkRegions::Hook regionsHook() const {
            return {barTop, eyeTop, eyeBottom, centreX, slotWidth};
        }
    };
    struct Entry {
        Attachment attachment = Attachment::top;
        bool hasHook = false;
        std::optional<Box> body;
        std::optional<Point> topAnchor;       // where the rope meets the top
        std::optional<double> topDepth;       // how far that meeting reaches down
        std::optional<Point> bottomExit;      // where the rope leaves the bottom
        std::optional<double> bottomDepth;    // how far that exit reaches up
        std::optional<Point> connectorAnchor; // the hook's centre line at the top of its eye
        std::optional<Hook> hook;
        MeasurementMode measurementMode = MeasurementMode::automatic;
        std::optional<std::vector<std::string>> overriddenFields; // JSON keys corrected by hand
        std::optional<std::string> overrideReason;
        std::optional<std::string> reviewNote;

        friend bool operator==(const Entry&, const Entry&) = default;

        Json toJson() const;
        static Entry fromJson(const Json& json);
    };

    std::int64_t version = 0;
    double tolerance = 0;
    std::map<std::string, Entry> charms; // by kind raw value; other keys load and are never used

    friend bool operator==(const CharmAnchors&, const CharmAnchors&) = default;

    // The whole document or nothing: any missing required key, mistyped value or unknown
    // enumeration name throws DecodingError.
    static CharmAnchors fromJson(const Json& json);
    // Absent optional members are left out.
    Json toJson() const;
    // The document in `text`, or none when it is not JSON or not a valid document.
    static std::optional<CharmAnchors> decode(std::string_view text);

    // The shipped document, read once from the application's resources; none when it is
    // missing or malformed, and then every kind is measured.
    static const std::optional<CharmAnchors>& bundled();
    // The shipped entry of a kind, or none.
    static std::optional<Entry> entry(CharmKind kind);

    // The record measured from the charm's artwork; none when it has no picture or body.
    static std::optional<Entry> measure(const SVGCharm& charm);
};

} // namespace tovrel
