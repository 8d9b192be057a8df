#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// The modal dialogs of getting pictures in and deleting user-made charms. Each call builds,
// runs and discards its own dialog, above the on-top overlay. Main thread only.
class CharmDialogs {
public:
    virtual ~CharmDialogs() = default;

    // "Choose an Image": one supported picture; none when cancelled.
    virtual std::optional<std::filesystem::path> chooseImage() = 0;
    // "Delete “name”?": true when the user pressed Delete.
    virtual bool confirmDelete(const std::string& name) = 0;
    // A warning titled `title` with the sentence `description`; returns when dismissed.
    virtual void presentError(const std::string& description, const std::string& title) = 0;
};

} // namespace tovrel
