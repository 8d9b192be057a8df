#pragma once

#include "Services/SettingsStore.h"
#include "Utilities/ChangeSignal.h"

#include <cstdint>

namespace tovrel {

enum class FollowPromptAnswer : std::uint8_t { followed, later, declined };

// Every third launch from the third on, at most once a launch: the follow prompt. Offering
// stores the launch at once, so quitting without an answer still counts. Main thread only.
class FollowPromptPresenter {
public:
    explicit FollowPromptPresenter(SettingsStore& settingsStore) : settingsStore_(settingsStore) {}

    bool isPresented() const { return isPresented_; }
    ChangeSignal& presentedChanged() { return presentedChanged_; }

    void offerIfDue();
    // Any answer hides the prompt; none is stored.
    void answer(FollowPromptAnswer answer);

private:
    void setPresented(bool value);

    SettingsStore& settingsStore_;
    bool isPresented_ = false;
    ChangeSignal presentedChanged_;
};

} // namespace tovrel
