/*
 * Builds the settings document from JSON, brings its values into range and writes it back. decode
 * collects raw values in a Parameters, passes them to the constructor, which clamps the volume,
 * cleans the name and shortens the recent charms, and then lets undressSeason adjust the finished
 * object. Damage is handled at three levels: strict keys reject the whole document, the privacy
 * and milestone records are replaced by their defaults, and tolerant keys fall back one by one.
 * encode writes the current members without applying the constructor's limits again.
 */
#include "Models/AppSettings.h"

#include "Models/SettingsJson.h"
#include "Utilities/Geometry.h"
#include "Utilities/Graphemes.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tovrel {

namespace sj = settingsjson;

namespace {

std::vector<CharmID> tolerantCharmIDs(const Json& document, const char* key) {
    return sj::charmIDs(sj::tolerantStrings(document, key).value_or(std::vector<std::string>{}));
}

// Sets are written sorted, so the same document always gives the same bytes.
Json sortedStrings(std::vector<std::string> strings) {
    // Needed for both callers: the charms come from an unordered set, and the ropes arrive in enum
    // order, not in the order of their names.
    std::sort(strings.begin(), strings.end());
    return Json(strings);
}

// White space and newlines off both ends, scalar by scalar (Unicode's White_Space property).
std::string_view trimmedWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ICU's macros work with 32-bit offsets, so text beyond INT32_MAX bytes is neither examined
    // nor part of the result.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        // U8_NEXT moves next past one whole scalar and sets c negative for ill-formed bytes, which
        // end the trimming and stay in the text. start follows only after a white space scalar.
        // For a no-break space (2 bytes), a space, "Ann" and a newline, start stops at 3 and end
        // later moves from 7 to 6.
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // start is the lower limit, so the backward scan cannot run into the part already trimmed.
        // Text that is nothing but white space leaves start equal to length, skips this loop and
        // gives an empty view.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        end = previous;
    }
    // The result points into the caller's text and is valid only as long as that text is.
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Older documents kept the charms a season had replaced; they are put back once.
void undressSeason(const Json& document, AppSettings& settings) {
    // encode writes no "seasonal" key, so the charms are put back on loads only until the document
    // is next saved.
    const Json* seasonal = sj::present(document, "seasonal");
    if (!seasonal || !seasonal->is_object()) return;
    std::optional<std::string> dressedAs;
    std::optional<std::vector<std::string>> restore;
    if (const Json* value = sj::present(*seasonal, "dressedAs")) {
        dressedAs = sj::asString(*value);
        if (!dressedAs) return;
    }
    if (const Json* value = sj::present(*seasonal, "restore")) {
        restore = sj::asStrings(*value);
        if (!restore) return;
    }
    // Both keys must be there and of the right type. The value of dressedAs is not used further;
    // only its presence counts.
    if (!dressedAs || !restore) return;
    std::vector<CharmID> ids = sj::charmIDs(*restore);
    // An empty list leaves the stack decoded from the overlay in place.
    if (ids.empty()) return;
    // Only the first three charms are kept: a restore list of five loses its last two.
    if (ids.size() > 3) ids.erase(ids.begin() + 3, ids.end());
    settings.overlay.stack = CharmStack(ids);
}

} // namespace

AppSettings::AppSettings() : AppSettings(Parameters{}) {}

AppSettings::AppSettings(Parameters p)
    : schemaVersion(p.schemaVersion),
      overlay(std::move(p.overlay)),
      launchAtLogin(p.launchAtLogin),
      favoriteCharms(std::move(p.favoriteCharms)),
      soundEffectsEnabled(p.soundEffectsEnabled),
      soundVolume(clampedVolume(p.soundVolume)),
      favoriteRopes(std::move(p.favoriteRopes)),
      privacy(std::move(p.privacy)),
      displayName(cleanedName(p.displayName)),
      milestones(std::move(p.milestones)),
      recentCharms(std::move(p.recentCharms)) {
    // The list runs from newest to oldest, so erasing from the back drops the oldest entries: 15
    // become the 12 latest.
    if (recentCharms.size() > maxRecentCharms) recentCharms.erase(recentCharms.begin() + maxRecentCharms, recentCharms.end());
}

std::string_view AppSettings::trimmed(std::string_view text) { return trimmedWhitespace(text); }

std::string AppSettings::cleanedName(std::string_view name) {
    // Trimming comes first so that leading blanks do not use up the length limit. A name of 39
    // letters, a space and one more letter is cut to 40 characters and ends in the space.
    return Graphemes::prefix(trimmedWhitespace(name), maxNameLength);
}

// The fallback argument is read from Parameters, so changing the default volume there, now 0.5,
// changes it here too.
double AppSettings::clampedVolume(double volume) { return clampFinite(volume, 0.0, 1.0, Parameters{}.soundVolume); }

AppSettings AppSettings::decode(const Json& document) {
    if (!document.is_object()) sj::malformed("the settings document", "an object");
    Parameters p;
    for (const CharmID& id : tolerantCharmIDs(document, "favoriteCharms")) p.favoriteCharms.insert(id);
    // Absent keys keep the value already in p, so the defaults are stated only in Parameters.
    p.schemaVersion = sj::strictInteger(document, "schemaVersion").value_or(p.schemaVersion);
    // Not wrapped in a try, unlike privacy and milestones below: a DecodingError from the overlay
    // rejects the whole document.
    if (const Json* overlay = sj::present(document, "overlay")) p.overlay = OverlaySettings::decode(*overlay);
    p.launchAtLogin = sj::strictBool(document, "launchAtLogin").value_or(p.launchAtLogin);
    p.soundEffectsEnabled = sj::strictBool(document, "soundEffectsEnabled").value_or(p.soundEffectsEnabled);
    p.soundVolume = sj::strictNumber(document, "soundVolume").value_or(p.soundVolume);
    for (const std::string& name : sj::tolerantStrings(document, "favoriteRopes").value_or(std::vector<std::string>{})) {
        // A name that matches no rope style is skipped, and the set absorbs repeated names.
        if (auto style = fromRawValue<RopeStyle>(name)) p.favoriteRopes.insert(*style);
    }
    // The privacy and milestone records fail alone: each falls back to its default whole.
    if (const Json* privacy = sj::present(document, "privacy")) {
        try {
            p.privacy = PrivacySettings::decode(*privacy);
        } catch (const DecodingError&) {
        }
    }
    if (const Json* milestones = sj::present(document, "milestones")) {
        try {
            p.milestones = AppMilestones::decode(*milestones);
        } catch (const DecodingError&) {
        }
    }
    p.displayName = sj::tolerantString(document, "displayName").value_or(std::string{});
    p.recentCharms = tolerantCharmIDs(document, "recentCharms");
    AppSettings settings(std::move(p));
    // Must follow construction, since it replaces the stack inside the finished overlay.
    undressSeason(document, settings);
    return settings;
}

Json AppSettings::encode() const {
    Json document = Json::object();
    document["schemaVersion"] = schemaVersion;
    document["overlay"] = overlay.encode();
    document["launchAtLogin"] = launchAtLogin;
    std::vector<std::string> charms;
    for (const CharmID& id : favoriteCharms) charms.push_back(id.storageValue());
    document["favoriteCharms"] = sortedStrings(std::move(charms));
    document["soundEffectsEnabled"] = soundEffectsEnabled;
    // Assignments to the public member bypass the clamp, so the number is checked again before it
    // is written.
    document["soundVolume"] = sj::finite(soundVolume, "soundVolume");
    std::vector<std::string> ropes;
    for (RopeStyle style : favoriteRopes) ropes.emplace_back(rawValue(style));
    document["favoriteRopes"] = sortedStrings(std::move(ropes));
    document["privacy"] = privacy.encode();
    document["displayName"] = displayName;
    document["milestones"] = milestones.encode();
    Json recents = Json::array();
    // Written in list order, not sorted, because the position says how recent a charm is.
    for (const CharmID& id : recentCharms) recents.push_back(id.storageValue());
    document["recentCharms"] = std::move(recents);
    return document;
}

} // namespace tovrel
