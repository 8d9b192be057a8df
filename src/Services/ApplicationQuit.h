#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tovrel {

// Ending the program through the ordered shutdown, once. While it quits, windows are closed by
// the toolkit; a welcome closed then must not count as the user quitting again. Main thread only.
class ApplicationQuit {
public:
    explicit ApplicationQuit(std::function<void()> quit) : quit_(std::move(quit)) {}

    // Marks the program as quitting and asks for it, the first time only.
    void request();
    // The same for a quit asked by others (a termination signal): only the mark, when `quit`
    // follows from them.
    void markQuitting() { isQuitting_ = true; }
    bool isQuitting() const { return isQuitting_; }
    // Quits as `request` does, and asks for `executable` to be started once this run has let go
    // of its single instance (an update relaunch).
    void requestRelaunch(std::filesystem::path executable);
    const std::optional<std::filesystem::path>& relaunchTarget() const { return relaunch_; }

    // The process's own, whose quit is the application's.
    static ApplicationQuit& shared();
    static void setShared(std::function<void()> quit);

private:
    std::function<void()> quit_;
    bool isQuitting_ = false;
    std::optional<std::filesystem::path> relaunch_;
};

} // namespace tovrel
