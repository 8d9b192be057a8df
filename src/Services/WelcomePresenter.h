#pragma once

#include "Services/Analytics/AnalyticsEvent.h"
#include "Services/SettingsStore.h"
#include "Utilities/ChangeSignal.h"

#include <functional>
#include <string>
#include <string_view>

namespace tovrel {

// When the welcome is due, the name it stores, the one completion it reports, and what closing
// it means: closing it before a name is given quits the program. Main thread only.
class WelcomePresenter {
public:
    // `openLibrary` opens the Customize window at the Library; `quit` ends the program.
    WelcomePresenter(SettingsStore& settingsStore, std::function<void()> openLibrary, std::function<void()> quit);

    // The first launch before the welcome was seen, or any launch without a name.
    static bool isDue(const AppSettings& settings);

    bool isPresented() const { return isPresented_; }
    void setPresented(bool value);
    // Notified when isPresented changes.
    ChangeSignal& presentedChanged() { return presentedChanged_; }

    const std::string& knownName() const { return settingsStore_.settings().displayName; }
    bool needsName() const { return knownName().empty(); }

    void offerIfDue();
    // Stores the cleaned name with the welcome seen; false, storing nothing, when none is left.
    bool giveName(std::string_view name);
    void exploreLibrary();
    void complete(AnalyticsEvent::WelcomePath path);
    void dismiss();

private:
    SettingsStore& settingsStore_;
    std::function<void()> openLibrary_;
    std::function<void()> quit_;
    bool isPresented_ = false;
    bool hasCompleted_ = false;
    ChangeSignal presentedChanged_;
};

// The greeting's title: "Welcome, <name>" for a name with something left after trimming,
// otherwise "Welcome to Tovrel".
namespace WelcomeText {
std::string title(std::string_view name);
}

} // namespace tovrel
