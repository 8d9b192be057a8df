/*
 * Raises and lowers the prompt's flag through one setter, storing the launch before the flag goes
 * up, so listeners told of it already find the offer recorded.
 */
#include "Services/FollowPromptPresenter.h"

namespace tovrel {

void FollowPromptPresenter::offerIfDue() {
    if (!settingsStore_.settings().milestones.shouldOfferFollowPrompt()) return;
    settingsStore_.update([](AppSettings& settings) {
        settings.milestones.followPromptShownAtLaunch = settings.milestones.launchCount;
    });
    setPresented(true);
}

void FollowPromptPresenter::answer(FollowPromptAnswer) {
    if (isPresented_) setPresented(false);
}

void FollowPromptPresenter::setPresented(bool value) {
    // Equal values return early, so listeners hear real changes only.
    if (isPresented_ == value) return;
    isPresented_ = value;
    presentedChanged_.notify();
}

} // namespace tovrel
