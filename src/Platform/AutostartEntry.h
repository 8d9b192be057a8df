#pragma once

#include "Platform/AppFolders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The program's XDG autostart entry (a Desktop Entry file), the Linux form of a login item.
// The session starts `<executable> --login-item` at login while the entry is on.
class AutostartEntry {
public:
    // The argument a login launch carries.
    static constexpr std::string_view loginItemArgument = "--login-item";

    explicit AutostartEntry(std::filesystem::path file);

    // "autostart/<identifier>.desktop" in the configuration base folder.
    static std::filesystem::path fileIn(const AppFolders& folders);

    const std::filesystem::path& file() const { return file_; }

    // On when the file exists, is not hidden or disabled, and its Exec starts `executable`.
    bool isEnabled(const std::filesystem::path& executable) const;

    // Writes the entry for `executable` atomically. Throws std::invalid_argument for a path that
    // cannot be written into an entry (not absolute, or with control characters),
    // std::runtime_error on a file failure.
    void write(const std::filesystem::path& executable) const;

    // Removes the entry; an absent entry is fine. Throws std::system_error on failure.
    void remove() const;

    // The file's text for `executable` (which must hold no control characters).
    static std::string contents(const std::filesystem::path& executable);

    // One Exec argument quoted by the Desktop Entry rules, including the string-value escape.
    static std::string quoteExecArgument(std::string_view argument);

    // The arguments of an Exec value as found in the file; none when its quoting is broken.
    static std::optional<std::vector<std::string>> execArguments(std::string_view value);

    static bool hasControlCharacters(std::string_view text);

private:
    std::filesystem::path file_;
};

} // namespace tovrel
