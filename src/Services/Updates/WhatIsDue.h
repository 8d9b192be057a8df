#pragma once

#include "Services/LaterServices.h"

#include <functional>

namespace tovrel {

// The windows start-up may open, besides What's New.
struct DueWindows {
    WelcomeWindowing& welcome;
    PromptOffering& followPrompt;
    // Opens the Customize window at Library when the launch calls for it, given whether the
    // welcome is presented.
    std::function<void(bool welcomePresented)> offerLibrary;
};

namespace WhatIsDue {
// The end of start-up: after a silent update nothing opens; What's New when due opens alone;
// after an update relaunch nothing else; otherwise the welcome, else the follow prompt, What's
// New queued behind a welcome still waiting for a name, and the Library for a launch by the user.
void open(UpdateLaunching& updates, DueWindows windows, bool afterUpdate, bool silently);
} // namespace WhatIsDue

} // namespace tovrel
