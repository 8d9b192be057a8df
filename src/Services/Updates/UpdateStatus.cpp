/*
 * Keeps the last reported status and a one-time install request: restartRequested() arms it, the
 * next ready() returns and clears it, and finished() drops it along with the status.
 */
#include "Services/Updates/UpdateStatus.h"

namespace tovrel {

std::optional<std::string> UpdateStatus::menuTitle() const {
    switch (kind) {
    case Kind::available: return "Update to " + version + "\u2026";
    case Kind::ready: return "Restart to update to " + version;
    case Kind::none: break;
    }
    return std::nullopt;
}

void UpdateFlow::found(std::string version) {
    status = UpdateStatus::available(std::move(version));
}

bool UpdateFlow::ready(std::optional<std::string> version) {
    // Without a version of its own, a ready report keeps the one found earlier; with none found,
    // the menu reads "Restart to update to the new version".
    std::string v = version ? std::move(*version)
                  : status.kind == UpdateStatus::Kind::none ? std::string("the new version")
                                                            : status.version;
    status = UpdateStatus::ready(std::move(v));
    const bool install = installWhenReady;
    installWhenReady = false;
    return install;
}

void UpdateFlow::finished() {
    status = UpdateStatus::none();
    installWhenReady = false;
}

void UpdateFlow::restartRequested() {
    installWhenReady = true;
}

} // namespace tovrel
