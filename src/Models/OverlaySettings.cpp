/*
 * Builds overlay settings within their ranges and converts them to and from JSON. Decoding
 * collects the values it finds in a `Parameters` object that starts with the defaults, and the
 * constructor clamps the numbers and picks the stack; the remaining preferences are assigned
 * afterwards. Encoding writes the stack in several forms, and decoding uses the fullest one that
 * is consistent. The shipped stack serves when no charm can be read at all.
 */
#include "Models/OverlaySettings.h"

#include "Models/SettingsJson.h"
#include "Utilities/Geometry.h"

namespace tovrel {

namespace sj = settingsjson;

namespace {

// Strings that name a charm, in order; the others dropped.
// The fullest stack the stack keys allow: slots with sizes, else the shown charms at size 1.
std::optional<CharmStack> decodeStack(const Json& object) {
    const std::vector<std::string> shownStrings = sj::tolerantStrings(object, "charms").value_or(std::vector<std::string>{});
    const std::vector<CharmID> shown = sj::charmIDs(shownStrings);
    // With none, the constructor goes on to the single charm and then to the shipped stack.
    if (shown.empty()) return std::nullopt;
    const auto slotStrings = sj::tolerantStrings(object, "charmSlots");
    // Equal lengths mean that no shown string was dropped. Otherwise the shown count would no
    // longer fit the slots, so the slots are ignored and the charms that could be read are used
    // alone.
    if (shown.size() == shownStrings.size() && slotStrings) {
        const std::vector<CharmID> slots = sj::charmIDs(*slotStrings);
        // The slots get the same test, and there must be at least as many as are shown, since the
        // shown count is applied to them.
        if (slots.size() == slotStrings->size() && slots.size() >= shown.size()) {
            const std::vector<double> sizes = sj::tolerantNumbers(object, "charmSizes").value_or(std::vector<double>{});
            std::vector<RopeCharm> places;
            // Missing sizes become 1: three slots with sizes 1.2 and 0.8 get 1.2, 0.8 and 1. Extra
            // sizes are ignored.
            for (std::size_t i = 0; i < slots.size(); ++i) places.emplace_back(slots[i], i < sizes.size() ? sizes[i] : 1.0);
            // The charms come from the slots; the shown list gives only their number, so slots
            // beyond it can be stored without being shown.
            return CharmStack::fromSlots(places, static_cast<int>(shown.size()));
        }
    }
    return CharmStack(shown);
}

Json storageValues(const std::vector<CharmID>& ids) {
    Json array = Json::array();
    for (const CharmID& id : ids) array.push_back(id.storageValue());
    return array;
}

} // namespace

// Goes through the other constructor so that the defaults are clamped and the stack is chosen in
// one place.
OverlaySettings::OverlaySettings() : OverlaySettings(Parameters{}) {}

// A given stack wins over a given charm, and the shipped stack is used only when both are absent.
// A lone charm goes through the plain `CharmStack` constructor, so it does not take over the
// shipped place's size.
OverlaySettings::OverlaySettings(const Parameters& p)
    : isEnabled(p.isEnabled),
      anchor(p.anchor),
      charmSize(clampedCharmSize(p.charmSize)),
      ropeLength(clampedRopeLength(p.ropeLength)),
      opacity(clampedOpacity(p.opacity)),
      horizontalOffset(clampedHorizontalOffset(p.horizontalOffset)),
      verticalOffset(clampedVerticalOffset(p.verticalOffset)),
      stack(p.stack ? *p.stack : p.charm ? CharmStack(*p.charm) : shippedStack()),
      ropeStyle(p.ropeStyle),
      hidesDuringFullscreenVideo(p.hidesDuringFullscreenVideo),
      airdropOnDrop(p.airdropOnDrop) {}

// The single charm is no field of its own but the bottom of the stack, so the two cannot disagree.
CharmID OverlaySettings::charm() const { return stack.bottom(); }

void OverlaySettings::setCharm(const CharmID& id) { stack.setBottom(id); }

const CharmID& OverlaySettings::shippedCharm() { return CharmID::shipped(); }

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const CharmStack& OverlaySettings::shippedStack() {
    static const CharmStack stack = [] {
        const RopeCharm place(shippedCharm(), 1.38);
        return CharmStack::fromPlaces(std::span(&place, 1));
    }();
    return stack;
}

// NaN and infinities fall back to the shipped value.
double OverlaySettings::clampedCharmSize(double value) {
    return clampFinite(value, minCharmSize, maxCharmSize, Parameters{}.charmSize);
}
double OverlaySettings::clampedRopeLength(double value) {
    return clampFinite(value, minRopeLength, maxRopeLength, Parameters{}.ropeLength);
}
double OverlaySettings::clampedOpacity(double value) {
    return clampFinite(value, minOpacity, maxOpacity, Parameters{}.opacity);
}
// The range is symmetric around zero, so the rope may shift either way; the vertical offset has a
// separate minimum.
double OverlaySettings::clampedHorizontalOffset(double value) {
    return clampFinite(value, -maxHorizontalOffset, maxHorizontalOffset, Parameters{}.horizontalOffset);
}
double OverlaySettings::clampedVerticalOffset(double value) {
    return clampFinite(value, minVerticalOffset, maxVerticalOffset, Parameters{}.verticalOffset);
}

OverlaySettings OverlaySettings::decode(const Json& object) {
    if (!object.is_object()) sj::malformed("overlay", "an object");
    Parameters p;
    p.isEnabled = sj::strictBool(object, "isEnabled").value_or(p.isEnabled);
    p.anchor = sj::tolerantRaw<OverlayAnchor>(object, "anchor").value_or(p.anchor);
    // `scale` is consulted only when `charmSize` gives no number; when both are there, `charmSize`
    // wins. Either one is clamped later by the constructor.
    if (auto size = sj::strictNumber(object, "charmSize")) {
        p.charmSize = *size;
    } else if (auto scale = sj::strictNumber(object, "scale")) {
        p.charmSize = *scale;
    }
    p.ropeLength = sj::strictNumber(object, "ropeLength").value_or(p.ropeLength);
    p.opacity = sj::strictNumber(object, "opacity").value_or(p.opacity);
    p.horizontalOffset = sj::strictNumber(object, "horizontalOffset").value_or(p.horizontalOffset);
    p.verticalOffset = sj::strictNumber(object, "verticalOffset").value_or(p.verticalOffset);
    // Takes effect only when the stack below comes out empty, because the constructor prefers the
    // stack.
    if (auto charm = sj::tolerantString(object, "charm")) p.charm = CharmID::fromStorageValue(*charm);
    p.stack = decodeStack(object);
    p.ropeStyle = sj::tolerantRaw<RopeStyle>(object, "ropeStyle").value_or(p.ropeStyle);
    // For this key and the next an absent value reads as true directly, without going through the
    // `Parameters` default.
    p.hidesDuringFullscreenVideo = sj::strictBool(object, "hidesDuringFullscreenVideo").value_or(true);
    p.airdropOnDrop = sj::strictBool(object, "airdropOnDrop").value_or(true);

    // The numbers are clamped here, so a stored value outside its range is pulled in rather than
    // refused.
    OverlaySettings settings(p);
    settings.displayID = sj::tolerantString(object, "displayID");
    // The name is read only along with an identifier; a name stored alone is dropped.
    if (settings.displayID) settings.displayName = sj::tolerantString(object, "displayName");
    settings.motion = sj::tolerantRaw<MotionPreference>(object, "motion").value_or(settings.motion);
    settings.glow = sj::tolerantRaw<GlowLevel>(object, "glow").value_or(settings.glow);
    settings.windowMode = sj::tolerantRaw<WindowMode>(object, "windowMode").value_or(settings.windowMode);
    settings.interaction = sj::tolerantRaw<InteractionMode>(object, "interaction").value_or(settings.interaction);
    settings.startupAnimation = sj::tolerantBool(object, "startupAnimation").value_or(settings.startupAnimation);
    settings.ropePhysics = sj::tolerantRaw<RopePhysics>(object, "ropePhysics").value_or(settings.ropePhysics);
    return settings;
}

Json OverlaySettings::encode() const {
    Json object = Json::object();
    object["isEnabled"] = isEnabled;
    object["anchor"] = std::string(rawValue(anchor));
    object["charmSize"] = sj::finite(charmSize, "charmSize");
    object["ropeLength"] = sj::finite(ropeLength, "ropeLength");
    object["opacity"] = sj::finite(opacity, "opacity");
    object["horizontalOffset"] = sj::finite(horizontalOffset, "horizontalOffset");
    object["verticalOffset"] = sj::finite(verticalOffset, "verticalOffset");
    // Holds the bottom charm alone, which `decodeStack` does not read; decoding turns to it when
    // `charms` names no charm.
    object["charm"] = charm().storageValue();
    object["charms"] = storageValues(stack.charms());
    Json slots = Json::array();
    Json sizes = Json::array();
    // One loop fills both arrays, so entry i of the sizes belongs to entry i of the slots, as
    // `decodeStack` expects. These are all stored slots, while `charms` above holds only the shown
    // ones.
    for (const RopeCharm& slot : stack.storedSlots()) {
        slots.push_back(slot.charm().storageValue());
        sizes.push_back(sj::finite(slot.size(), "charmSizes"));
    }
    object["charmSlots"] = std::move(slots);
    object["charmSizes"] = std::move(sizes);
    object["ropeStyle"] = std::string(rawValue(ropeStyle));
    object["hidesDuringFullscreenVideo"] = hidesDuringFullscreenVideo;
    object["airdropOnDrop"] = airdropOnDrop;
    if (displayID) object["displayID"] = *displayID;
    if (displayName) object["displayName"] = *displayName;
    object["motion"] = std::string(rawValue(motion));
    object["glow"] = std::string(rawValue(glow));
    object["windowMode"] = std::string(rawValue(windowMode));
    object["interaction"] = std::string(rawValue(interaction));
    object["startupAnimation"] = startupAnimation;
    object["ropePhysics"] = std::string(rawValue(ropePhysics));
    return object;
}

} // namespace tovrel
