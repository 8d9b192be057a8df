/*
 * Lends existing users the shipped look for two launches and then returns their own. apply()
 * records the look before and after the change in the milestones, advance() counts launches and
 * finally calls giveBack(), and noteChoice() marks that the user picked a charm or rope style
 * meanwhile. The return is decided setting by setting: a value still equal to the lent one is
 * replaced by the saved one, and a changed value stays. The record goes through JSON, so it lasts
 * from one launch to the next.
 */
#include "Models/EntranceShowcase.h"

#include "Models/AppSettings.h"
#include "Models/SettingsJson.h"

namespace tovrel {

namespace sj = settingsjson;

// MARK: ShowcaseRope

ShowcaseRope ShowcaseRope::of(const OverlaySettings& overlay) {
    ShowcaseRope rope;
    // Stored slots are taken rather than places, with the count kept beside them, so restored()
    // can rebuild the stack from both.
    for (const RopeCharm& slot : overlay.stack.storedSlots()) {
        rope.slotIDs.push_back(slot.charm().storageValue());
        rope.sizes.push_back(slot.size());
    }
    rope.count = overlay.stack.count();
    rope.ropeStyle = std::string(rawValue(overlay.ropeStyle));
    return rope;
}

// All or nothing: one charm ID that does not parse, a size list of another length, an empty list
// or an unknown style refuses the whole rope, and giveBack() then leaves the current one in place.
std::optional<std::pair<CharmStack, RopeStyle>> ShowcaseRope::restored() const {
    const std::vector<CharmID> ids = sj::charmIDs(slotIDs);
    if (ids.size() != slotIDs.size() || sizes.size() != slotIDs.size() || slotIDs.empty()) return std::nullopt;
    const auto style = fromRawValue<RopeStyle>(ropeStyle);
    if (!style) return std::nullopt;
    std::vector<RopeCharm> places;
    for (std::size_t i = 0; i < ids.size(); ++i) places.emplace_back(ids[i], sizes[i]);
    // Clamped while still 64 bits wide, so a huge stored count becomes 3 instead of wrapping in
    // the cast; 0 becomes 1.
    const int shown = static_cast<int>(std::clamp<std::int64_t>(count, 1, 3));
    return std::make_pair(CharmStack::fromSlots(places, shown), *style);
}

// IDs and style stay plain text here. Whether they still name something is settled later by
// restored(), so an unknown one does not spoil the rest of the record.
ShowcaseRope ShowcaseRope::decode(const Json& object) {
    ShowcaseRope rope;
    rope.slotIDs = sj::requiredStrings(object, "slots");
    rope.sizes = sj::requiredNumbers(object, "sizes");
    rope.count = sj::requiredInteger(object, "count");
    rope.ropeStyle = json::requireString(object, "ropeStyle");
    return rope;
}

Json ShowcaseRope::encode() const {
    Json object = Json::object();
    object["slots"] = slotIDs;
    Json sizeArray = Json::array();
    for (double size : sizes) sizeArray.push_back(sj::finite(size, "sizes"));
    object["sizes"] = std::move(sizeArray);
    object["count"] = count;
    object["ropeStyle"] = ropeStyle;
    return object;
}

// MARK: ShowcaseLook

ShowcaseLook ShowcaseLook::of(const AppSettings& settings) {
    const OverlaySettings& overlay = settings.overlay;
    ShowcaseLook look;
    look.anchor = overlay.anchor;
    look.horizontalOffset = overlay.horizontalOffset;
    look.verticalOffset = overlay.verticalOffset;
    look.charmSize = overlay.charmSize;
    const auto places = overlay.stack.places();
    // Stays unset for a stack without places, and encode() then leaves the key out.
    if (!places.empty()) look.placeSize = places.back().size();
    look.ropeLength = overlay.ropeLength;
    look.opacity = overlay.opacity;
    look.glow = overlay.glow;
    look.startupAnimation = overlay.startupAnimation;
    look.soundEffectsEnabled = settings.soundEffectsEnabled;
    look.soundVolume = settings.soundVolume;
    look.rope = ShowcaseRope::of(overlay);
    return look;
}

namespace {

// The saved value when the current one is still the lent one; otherwise the current value.
template <class T> T back(const T& now, const T& lent, const T& before) { return now == lent ? before : now; }

// The same for numbers, with the saved value brought into its range: a damaged record must not
// install a look the settings could never hold.
double back(double now, double lent, double before, double (*clamp)(double)) {
    // With lent 1 and saved 0.6, a current 1 becomes 0.6, while a current 0.8 stays.
    return now == lent ? clamp(before) : now;
}

} // namespace

// Called on the look saved before the loan. The rope is returned as one unit, the other settings
// one by one; charmChosen holds back only the rope.
void ShowcaseLook::giveBack(AppSettings& settings, const ShowcaseLook& lent, bool charmChosen) const {
    // Taken before anything is written, so that each comparison below sees the user's current
    // values and not those already given back.
    const ShowcaseLook now = of(settings);
    OverlaySettings& overlay = settings.overlay;

    bool ropeGivenBack = false;
    // Rope equality covers slots, sizes, count and style, so a change to any of them keeps the
    // current rope. A lent record without a rope never matches, because of() always fills it in.
    if (!charmChosen && now.rope == lent.rope && rope) {
        if (auto rebuilt = rope->restored()) {
            overlay.stack = rebuilt->first;
            overlay.ropeStyle = rebuilt->second;
            ropeGivenBack = true;
        }
    }

    overlay.anchor = back(now.anchor, lent.anchor, anchor);
    overlay.horizontalOffset = back(now.horizontalOffset, lent.horizontalOffset, horizontalOffset,
                                    OverlaySettings::clampedHorizontalOffset);
    overlay.verticalOffset =
        back(now.verticalOffset, lent.verticalOffset, verticalOffset, OverlaySettings::clampedVerticalOffset);
    overlay.charmSize = back(now.charmSize, lent.charmSize, charmSize, OverlaySettings::clampedCharmSize);
    overlay.ropeLength = back(now.ropeLength, lent.ropeLength, ropeLength, OverlaySettings::clampedRopeLength);
    overlay.opacity = back(now.opacity, lent.opacity, opacity, OverlaySettings::clampedOpacity);
    overlay.glow = back(now.glow, lent.glow, glow);
    overlay.startupAnimation = back(now.startupAnimation, lent.startupAnimation, startupAnimation);
    settings.soundEffectsEnabled = back(now.soundEffectsEnabled, lent.soundEffectsEnabled, soundEffectsEnabled);

    // A saved volume of exactly 0.14 is never given back.
    const double savedVolume = soundVolume == 0.14 ? now.soundVolume : soundVolume;
    settings.soundVolume = back(now.soundVolume, lent.soundVolume, savedVolume, AppSettings::clampedVolume);

    // The rebuilt stack already carries its saved sizes, so the single place size must not be laid
    // over it.
    if (ropeGivenBack) return;
    // When the rope stays, the last place can still get its old size back: saved 1.4 and lent 1
    // turn a current 1 into 1.4, on whichever charm now hangs there.
    if (now.placeSize == lent.placeSize && placeSize) {
        std::vector<RopeCharm> places = overlay.stack.places();
        if (!places.empty()) {
            places.back() = RopeCharm(places.back().charm(), *placeSize); // clamps the size
            overlay.stack = CharmStack::fromPlaces(places);
        }
    }
}

// The place size and the rope are optional in the record. Without a saved rope, giveBack() can
// return only the last place's size.
ShowcaseLook ShowcaseLook::decode(const Json& object) {
    ShowcaseLook look;
    look.anchor = json::decodeRaw<OverlayAnchor>(json::require(object, "anchor"));
    look.horizontalOffset = json::requireNumber(object, "horizontalOffset");
    look.verticalOffset = json::requireNumber(object, "verticalOffset");
    look.charmSize = json::requireNumber(object, "charmSize");
    look.placeSize = sj::strictNumber(object, "placeSize");
    look.ropeLength = json::requireNumber(object, "ropeLength");
    look.opacity = json::requireNumber(object, "opacity");
    look.glow = json::decodeRaw<GlowLevel>(json::require(object, "glow"));
    look.startupAnimation = json::requireBool(object, "startupAnimation");
    look.soundEffectsEnabled = json::requireBool(object, "soundEffectsEnabled");
    look.soundVolume = json::requireNumber(object, "soundVolume");
    if (const Json* rope = sj::present(object, "rope")) look.rope = ShowcaseRope::decode(*rope);
    return look;
}

Json ShowcaseLook::encode() const {
    Json object = Json::object();
    object["anchor"] = std::string(rawValue(anchor));
    object["horizontalOffset"] = sj::finite(horizontalOffset, "horizontalOffset");
    object["verticalOffset"] = sj::finite(verticalOffset, "verticalOffset");
    object["charmSize"] = sj::finite(charmSize, "charmSize");
    if (placeSize) object["placeSize"] = sj::finite(*placeSize, "placeSize");
    object["ropeLength"] = sj::finite(ropeLength, "ropeLength");
    object["opacity"] = sj::finite(opacity, "opacity");
    object["glow"] = std::string(rawValue(glow));
    object["startupAnimation"] = startupAnimation;
    object["soundEffectsEnabled"] = soundEffectsEnabled;
    object["soundVolume"] = sj::finite(soundVolume, "soundVolume");
    if (rope) object["rope"] = rope->encode();
    return object;
}

// MARK: EntranceShowcase

EntranceShowcase EntranceShowcase::decode(const Json& object) {
    EntranceShowcase showcase;
    showcase.before = ShowcaseLook::decode(json::require(object, "before"));
    showcase.lent = ShowcaseLook::decode(json::require(object, "lent"));
    showcase.launch = sj::requiredInteger(object, "launch");
    // A record without this key counts as no choice made.
    showcase.charmChosen = sj::strictBool(object, "charmChosen").value_or(false);
    return showcase;
}

Json EntranceShowcase::encode() const {
    Json object = Json::object();
    object["before"] = before.encode();
    object["lent"] = lent.encode();
    object["launch"] = launch;
    object["charmChosen"] = charmChosen;
    return object;
}

// MARK: EntranceIntroduction

bool EntranceIntroduction::apply(AppSettings& settings) {
    AppMilestones& milestones = settings.milestones;
    if (milestones.entranceIntroCompleted || milestones.entranceShowcase) return false;
    // A brand-new user has the shipped look already.
    if (milestones.launchCount < 1 && !milestones.hasSeenWelcome) return false;

    // Must come before the assignments below, or the user's own look would be lost.
    const ShowcaseLook before = ShowcaseLook::of(settings);
    const OverlaySettings shipped;
    OverlaySettings& overlay = settings.overlay;
    overlay.anchor = shipped.anchor;
    overlay.charmSize = shipped.charmSize;
    overlay.ropeLength = shipped.ropeLength;
    overlay.opacity = shipped.opacity;
    overlay.horizontalOffset = shipped.horizontalOffset;
    overlay.verticalOffset = shipped.verticalOffset;
    overlay.stack = shipped.stack;
    overlay.ropeStyle = shipped.ropeStyle;
    overlay.glow = shipped.glow;
    overlay.startupAnimation = shipped.startupAnimation;
    const AppSettings::Parameters defaults;
    settings.soundEffectsEnabled = defaults.soundEffectsEnabled;
    settings.soundVolume = defaults.soundVolume;

    // The lent look is read back from the settings rather than from the defaults, so giveBack()
    // compares against the values the settings really hold. The count starts at 1 for the current
    // launch.
    milestones.entranceShowcase = EntranceShowcase{before, ShowcaseLook::of(settings), 1, false};
    return true;
}

// Meant to run once per launch, after the one in which apply() lent the look: the first call
// raises the count from 1 to 2 and returns false, the next gives the look back and returns true.
bool EntranceIntroduction::advance(AppSettings& settings) {
    auto& showcase = settings.milestones.entranceShowcase;
    if (!showcase) return false;
    // The look stays for launches 1 and 2 and comes back at the start of the third.
    if (showcase->launch >= 2) {
        // A copy, because giveBack() writes to the same settings object that holds the record.
        const EntranceShowcase ended = *showcase;
        ended.before.giveBack(settings, ended.lent, ended.charmChosen);
        settings.milestones.entranceShowcase.reset();
        return true;
    }
    showcase->launch += 1;
    return false;
}

// Only sets the flag that stops apply(). A loan in progress goes on, since advance() does not look
// at the flag.
void EntranceIntroduction::complete(AppSettings& settings) { settings.milestones.entranceIntroCompleted = true; }

// Both sides must hold a showcase, so the stack changes made by apply() and giveBack() themselves
// don't count as the user's choice. Once set, the mark stays, even if the user goes back to the
// lent rope.
void EntranceIntroduction::noteChoice(const AppSettings& from, AppSettings& to) {
    auto& showcase = to.milestones.entranceShowcase;
    if (!from.milestones.entranceShowcase || !showcase || showcase->charmChosen) return;
    if (from.overlay.stack != to.overlay.stack || from.overlay.ropeStyle != to.overlay.ropeStyle)
        showcase->charmChosen = true;
}

} // namespace tovrel
