/*
 * Maps the privacy record to and from a JSON object, one key per field. Decoding starts from a
 * default record and fills it key by key; encoding writes the two flags unconditionally and leaves
 * an absent optional out instead of writing null.
 */
#include "Models/PrivacySettings.h"

#include "Models/SettingsJson.h"

namespace tovrel {

namespace sj = settingsjson;

PrivacySettings PrivacySettings::decode(const Json& object) {
    if (!object.is_object()) sj::malformed("privacy", "an object");
    PrivacySettings privacy;
    // Consent is read strictly, unlike the other keys: a malformed value throws, since falling
    // back to true would switch analytics on. A missing key still means true.
    privacy.analyticsEnabled = sj::strictBool(object, "analyticsEnabled").value_or(true);
    if (auto id = sj::tolerantString(object, "anonymousID")) privacy.anonymousID = UUID::parse(*id);
    privacy.identifiedName = sj::tolerantString(object, "identifiedName");
    privacy.identifiedMajorVersion = sj::tolerantInteger(object, "identifiedMajorVersion");
    privacy.firstIdentifyPending = sj::tolerantBool(object, "firstIdentifyPending").value_or(false);
    privacy.lastActiveDay = sj::tolerantString(object, "lastActiveDay");
    return privacy;
}

Json PrivacySettings::encode() const {
    Json object = Json::object();
    object["analyticsEnabled"] = analyticsEnabled;
    if (anonymousID) object["anonymousID"] = anonymousID->string();
    if (identifiedName) object["identifiedName"] = *identifiedName;
    if (identifiedMajorVersion) object["identifiedMajorVersion"] = *identifiedMajorVersion;
    object["firstIdentifyPending"] = firstIdentifyPending;
    if (lastActiveDay) object["lastActiveDay"] = *lastActiveDay;
    return object;
}

} // namespace tovrel
