#pragma once

#include <optional>
#include <string>

namespace tovrel {

// What the program knows of an update: none, one found (being downloaded), or one ready to install.
struct UpdateStatus {
    enum class Kind { none, available, ready };

    Kind kind = Kind::none;
    std::string version; // empty for none

    static UpdateStatus none() { return {}; }
    static UpdateStatus available(std::string v) { return {Kind::available, std::move(v)}; }
    static UpdateStatus ready(std::string v) { return {Kind::ready, std::move(v)}; }

    bool isReady() const { return kind == Kind::ready; }
    // The menu's entry for this status; none shows no entry.
    std::optional<std::string> menuTitle() const;

    bool operator==(const UpdateStatus& other) const {
        return kind == other.kind && (kind == Kind::none || version == other.version);
    }
};

// The user driver's view of the update cycle: the status it last reported, and whether the next
// ready report is answered with the install choice.
struct UpdateFlow {
    UpdateStatus status;
    bool installWhenReady = false;

    void found(std::string version);
    // True when the ready report is to be answered with install (the request is then used up).
    bool ready(std::optional<std::string> version = std::nullopt);
    void finished();
    void restartRequested();
};

} // namespace tovrel
