#include "Models/AppSettings.h"

#include "Models/SettingsJson.h"
#include "Utilities/Geometry.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <memory>

#include <algorithm>

namespace tovrel {

namespace sj = settingsjson;

namespace {

std::vector<CharmID> tolerantCharmIDs(const Json& document, const char* key) {
    return sj::charmIDs(sj::tolerantStrings(document, key).value_or(std::vector<std::string>{}));
}

// Sets are written sorted, so the same document always gives the same bytes.
Json sortedStrings(std::vector<std::string> strings) {
    std::sort(strings.begin(), strings.end());
    return Json(strings);
}

// Older documents kept the charms a season had replaced; they are put back once.
void undressSeason(const Json& document, AppSettings& settings) {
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
    if (!dressedAs || !restore) return;
    std::vector<CharmID> ids = sj::charmIDs(*restore);
    if (ids.empty()) return;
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
    if (recentCharms.size() > maxRecentCharms) recentCharms.erase(recentCharms.begin() + maxRecentCharms, recentCharms.end());
}

std::string AppSettings::cleanedName(std::string_view name) {
    // TEMPORARY until the shared grapheme helper lands.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    int32_t start = 0, end = text.length();
    while (start < end && u_hasBinaryProperty(text.char32At(start), UCHAR_WHITE_SPACE)) start = text.moveIndex32(start, 1);
    while (end > start && u_hasBinaryProperty(text.char32At(text.moveIndex32(end, -1)), UCHAR_WHITE_SPACE)) end = text.moveIndex32(end, -1);
    text = icu::UnicodeString(text, start, end - start);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    it->setText(text);
    int32_t cut = it->first();
    for (std::size_t n = 0; n < maxNameLength; ++n) { int32_t next = it->next(); if (next == icu::BreakIterator::DONE) break; cut = next; }
    std::string out; icu::UnicodeString(text, 0, cut).toUTF8String(out);
    return out;
}

double AppSettings::clampedVolume(double volume) { return clampFinite(volume, 0.0, 1.0, Parameters{}.soundVolume); }

AppSettings AppSettings::decode(const Json& document) {
    if (!document.is_object()) sj::malformed("the settings document", "an object");
    Parameters p;
    for (const CharmID& id : tolerantCharmIDs(document, "favoriteCharms")) p.favoriteCharms.insert(id);
    p.schemaVersion = sj::strictInteger(document, "schemaVersion").value_or(p.schemaVersion);
    if (const Json* overlay = sj::present(document, "overlay")) p.overlay = OverlaySettings::decode(*overlay);
    p.launchAtLogin = sj::strictBool(document, "launchAtLogin").value_or(p.launchAtLogin);
    p.soundEffectsEnabled = sj::strictBool(document, "soundEffectsEnabled").value_or(p.soundEffectsEnabled);
    p.soundVolume = sj::strictNumber(document, "soundVolume").value_or(p.soundVolume);
    for (const std::string& name : sj::tolerantStrings(document, "favoriteRopes").value_or(std::vector<std::string>{})) {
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
    document["soundVolume"] = sj::finite(soundVolume, "soundVolume");
    std::vector<std::string> ropes;
    for (RopeStyle style : favoriteRopes) ropes.emplace_back(rawValue(style));
    document["favoriteRopes"] = sortedStrings(std::move(ropes));
    document["privacy"] = privacy.encode();
    document["displayName"] = displayName;
    document["milestones"] = milestones.encode();
    Json recents = Json::array();
    for (const CharmID& id : recentCharms) recents.push_back(id.storageValue());
    document["recentCharms"] = std::move(recents);
    return document;
}

} // namespace tovrel
