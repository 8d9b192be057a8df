/*
 * Holds counters and one-shot flags and turns them to and from a JSON object. The default
 * constructor and decode both go through the Parameters constructor, which raises negative
 * counters to 0. The members are public, so a later assignment is not held to that floor. Whether
 * to offer a prompt is worked out on demand from the launch count and flags, not stored.
 */
#include "Models/AppMilestones.h"

#include "Models/SettingsJson.h"

#include <algorithm>

namespace tovrel {

namespace sj = settingsjson;

namespace {

// The explicit template argument is needed because the literal 0 is an int and would not match the
// 64-bit count. A stored -5 becomes 0 and 7 stays 7.
std::int64_t floored(std::int64_t count) { return std::max<std::int64_t>(count, 0); }

} // namespace

AppMilestones::AppMilestones() : AppMilestones(Parameters{}) {}

AppMilestones::AppMilestones(const Parameters& p)
    : launchCount(floored(p.launchCount)),
      followPromptShownAtLaunch(p.followPromptShownAtLaunch),
      isFollowPromptSilenced(p.isFollowPromptSilenced),
      hasSeenWelcome(p.hasSeenWelcome),
      secretsFound(floored(p.secretsFound)),
      charmPushes(floored(p.charmPushes)),
      lastLaunchedVersion(p.lastLaunchedVersion),
      charmsHung(floored(p.charmsHung)),
      swingsSurvived(floored(p.swingsSurvived)),
      entranceIntroCompleted(p.entranceIntroCompleted),
      entranceShowcase(p.entranceShowcase),
      reportedUpdateVersion(p.reportedUpdateVersion),
      launchAtLoginDefaulted(p.launchAtLoginDefaulted) {}

bool AppMilestones::shouldOfferFollowPrompt() const {
    // The lower bound excludes 0, because 0 % 3 is also 0. An empty followPromptShownAtLaunch
    // compares unequal to any number, so a first offer passes. At launch 6 with a last offer at 3
    // the result is true; once 6 is stored it turns false.
    return launchCount >= 3 && launchCount % 3 == 0 && followPromptShownAtLaunch != launchCount;
}

// A count of 0, as in a default record, is treated as the first launch just like 1.
bool AppMilestones::isFirstLaunch() const { return launchCount <= 1; }

bool AppMilestones::shouldOfferWelcome() const { return !hasSeenWelcome && isFirstLaunch(); }

AppMilestones AppMilestones::decode(const Json& object) {
    if (!object.is_object()) sj::malformed("milestones", "an object");
    Parameters p;
    // The older key serves only as the fallback for isFollowPromptSilenced: an explicit false
    // there wins over an old true. encode does not write the old key, so it disappears with the
    // next save.
    const bool legacySilenced = sj::tolerantBool(object, "hasSeenFollowPrompt").value_or(false);
    p.launchCount = sj::strictInteger(object, "launchCount").value_or(0);
    p.followPromptShownAtLaunch = sj::tolerantInteger(object, "followPromptShownAtLaunch");
    p.isFollowPromptSilenced = sj::tolerantBool(object, "isFollowPromptSilenced").value_or(legacySilenced);
    p.hasSeenWelcome = sj::tolerantBool(object, "hasSeenWelcome").value_or(false);
    p.secretsFound = sj::tolerantInteger(object, "secretsFound").value_or(0);
    // Has to be read before swingsSurvived, which falls back to it: 12 pushes and no swings key
    // give 12 for both.
    p.charmPushes = sj::tolerantInteger(object, "charmPushes").value_or(0);
    p.lastLaunchedVersion = sj::tolerantString(object, "lastLaunchedVersion");
    p.charmsHung = sj::tolerantInteger(object, "charmsHung").value_or(0);
    // Older documents counted swings as pushes.
    p.swingsSurvived = sj::tolerantInteger(object, "swingsSurvived").value_or(p.charmPushes);
    p.entranceIntroCompleted = sj::tolerantBool(object, "entranceIntroCompleted").value_or(false);
    if (const Json* showcase = sj::present(object, "entranceShowcase")) {
        // Catching here keeps the rest of the record when only the showcase is damaged; an
        // exception of another type still leaves decode.
        try {
            p.entranceShowcase = EntranceShowcase::decode(*showcase);
        } catch (const DecodingError&) {
            // A damaged lend ends without giving anything back.
        }
    }
    p.reportedUpdateVersion = sj::tolerantString(object, "reportedUpdateVersion");
    p.launchAtLoginDefaulted = sj::tolerantBool(object, "launchAtLoginDefaulted").value_or(false);
    return AppMilestones(p);
}

Json AppMilestones::encode() const {
    Json object = Json::object();
    object["launchCount"] = launchCount;
    // Empty optionals are left out of the object rather than written as null.
    if (followPromptShownAtLaunch) object["followPromptShownAtLaunch"] = *followPromptShownAtLaunch;
    object["isFollowPromptSilenced"] = isFollowPromptSilenced;
    object["hasSeenWelcome"] = hasSeenWelcome;
    object["secretsFound"] = secretsFound;
    object["charmPushes"] = charmPushes;
    if (lastLaunchedVersion) object["lastLaunchedVersion"] = *lastLaunchedVersion;
    object["charmsHung"] = charmsHung;
    object["swingsSurvived"] = swingsSurvived;
    object["entranceIntroCompleted"] = entranceIntroCompleted;
    if (entranceShowcase) object["entranceShowcase"] = entranceShowcase->encode();
    if (reportedUpdateVersion) object["reportedUpdateVersion"] = *reportedUpdateVersion;
    object["launchAtLoginDefaulted"] = launchAtLoginDefaulted;
    return object;
}

} // namespace tovrel
