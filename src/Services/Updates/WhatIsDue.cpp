/*
 * Opens the start-up windows by precedence, asking welcome.isShowing() afresh each time because
 * offerIfDue() may just have opened it.
 */
#include "Services/Updates/WhatIsDue.h"

namespace tovrel::WhatIsDue {

void open(UpdateLaunching& updates, DueWindows windows, bool afterUpdate, bool silently) {
    using Timing = UpdateLaunching::ReleaseNotesTiming;
    if (silently) {
        updates.noteVersion();
        return;
    }
    const Timing notes = updates.releaseNotesNow(afterUpdate);
    // After an update relaunch this returns even when no notes were shown, so the welcome, prompt
    // and Library stay closed.
    if (notes == Timing::shown || afterUpdate) return;
    windows.welcome.offerIfDue();
    if (!windows.welcome.isShowing()) windows.followPrompt.offerIfDue();
    if (notes == Timing::afterWelcome && windows.welcome.isShowing())
        updates.showReleaseNotesAfterWelcome(windows.welcome);
    if (windows.offerLibrary) windows.offerLibrary(windows.welcome.isShowing());
}

} // namespace tovrel::WhatIsDue
