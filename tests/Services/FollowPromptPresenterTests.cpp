/*
 * Each test builds a presenter over a settings store held in memory, sets the launch count
 * directly and drives the prompt through offering and answering. The presenter is judged by
 * whether the prompt is shown, by the launch number left in the settings and by how often it
 * signals a change.
 */
#include "Platform/MemoryUserDefaults.h"
#include "Services/FollowPromptPresenter.h"
#include "Services/SettingsStore.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(FollowPromptPresenter, OfferedEveryThirdLaunchOnce) {
    for (std::int64_t launch = 1; launch <= 9; ++launch) {
        MemoryUserDefaults defaults;
        SettingsStore store(defaults);
        store.update([&](AppSettings& s) { s.milestones.launchCount = launch; });
        FollowPromptPresenter presenter(store);
        presenter.offerIfDue();
        const bool due = launch % 3 == 0;
        EXPECT_EQ(presenter.isPresented(), due) << launch;
        EXPECT_EQ(store.settings().milestones.followPromptShownAtLaunch,
                  due ? std::optional<std::int64_t>(launch) : std::nullopt)
            << launch;
        presenter.answer(FollowPromptAnswer::declined);
        // On launches that are not due, the answer arrives with nothing presented and must leave
        // it that way.
        EXPECT_FALSE(presenter.isPresented());
        // Stored at once: the same launch never offers again, in this run or the next.
        presenter.offerIfDue();
        // A second presenter over the same store stands for a restart: it shares nothing with the
        // first except the settings.
        FollowPromptPresenter nextRun(store);
        nextRun.offerIfDue();
        EXPECT_FALSE(presenter.isPresented() || nextRun.isPresented()) << launch;
    }
}

TEST(FollowPromptPresenter, EveryAnswerHides) {
    for (auto answer : {FollowPromptAnswer::followed, FollowPromptAnswer::later, FollowPromptAnswer::declined}) {
        MemoryUserDefaults defaults;
        SettingsStore store(defaults);
        store.update([](AppSettings& s) { s.milestones.launchCount = 6; });
        FollowPromptPresenter presenter(store);
        int changes = 0;
        auto subscription = presenter.presentedChanged().subscribe([&] { ++changes; });
        presenter.offerIfDue();
        presenter.answer(answer);
        presenter.answer(answer);
        EXPECT_FALSE(presenter.isPresented());
        // One change comes from showing and one from hiding. The repeated answer finds the prompt
        // already hidden and must not signal again.
        EXPECT_EQ(changes, 2);
    }
}
