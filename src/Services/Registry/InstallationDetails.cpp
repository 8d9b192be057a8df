/*
 * Turns a registry state and an installation record into texts and a status to display, reading
 * only its arguments and giving fallback texts when there is no record.
 */
#include "Services/Registry/InstallationDetails.h"

#include <cctype>

namespace tovrel::InstallationDetails {

bool isUpToDate(const State& state, SystemTime now) {
    return state.record && state.isConfigured && !state.record->isDue(now);
}

// A UUID's text starts with an eight-digit group, so the cut falls just before its first hyphen;
// taking the last four characters needs a text of at least four.
std::string maskedID(const InstallationRecord* record) {
    if (!record) return "None yet";
    std::string id = record->installationId.string();
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id.substr(0, 8) + "-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-"
                             "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022" +
           id.substr(id.size() - 4);
}

std::string place(const InstallationRecord* record) {
    if (!record) return "Not known yet";
    std::string joined;
    // A missing part takes its separator with it: city "Oslo", no region and country "Norway" give
    // "Oslo, Norway".
    for (const auto* part : {&record->city, &record->region, &record->country}) {
        if (!*part) continue;
        if (!joined.empty()) joined += ", ";
        joined += **part;
    }
    return joined.empty() ? "Not known yet" : joined;
}

// The first match wins, so an acceptance outranks a later error, and willRetry appears only while
// neither lastAcceptedAt nor lastSeen is set.
Status status(const State& state) {
    if (!state.isConfigured) return Status::notConfigured;
    if (state.lastAcceptedAt) return Status::upToDate;
    if (state.record && state.record->lastSeen) return Status::registered;
    if (state.lastError) return Status::willRetry;
    return Status::waiting;
}

} // namespace tovrel::InstallationDetails
