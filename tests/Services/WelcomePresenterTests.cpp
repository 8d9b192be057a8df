/*
 * Drives the welcome presenter through in-memory settings and counters, with no window involved. A
 * Fixture seeds the launch count, the seen flag and the name, the test calls the presenter, and
 * the outcome is read from the store, the analytics recorder and the two callback counters. The
 * loops build a new Fixture for each row, because presenter state and logged events would
 * otherwise carry over. The last tests cover the quit request that runs its callback once, and the
 * window title made from a name.
 */
#include "AnalyticsRecorder.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/ApplicationQuit.h"
#include "Services/SettingsStore.h"
#include "Services/WelcomePresenter.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// Appends whole pieces, so a multi-byte character stays intact; n counts pieces, not bytes. Zero
// or a negative n gives an empty string.
std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

struct Fixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    test::AnalyticsRecorder analytics;
    int libraryOpened = 0;
    int quits = 0;
    // Declared last because it is built from the store, which in turn is built from defaults. Both
    // callbacks capture this, so a Fixture must stay where it was constructed.
    WelcomePresenter presenter{store, [this] { ++libraryOpened; }, [this] { ++quits; }};

    // Sets the three values that the due rule depends on in a single store update.
    void seed(std::int64_t launches, bool seen, const std::string& name) {
        store.update([&](AppSettings& s) {
            s.milestones.launchCount = launches;
            s.milestones.hasSeenWelcome = seen;
            s.displayName = name;
        });
    }
};

} // namespace

// The rows amount to this rule: the welcome is due when there is no name, or when it is unseen and
// the launch count is at most 1. So launch 7 with no name is due although it was seen, while
// launch 2 with a name is not due although it was unseen.
TEST(WelcomePresenter, DueRule) {
    struct Case {
        std::int64_t launches;
        bool seen;
        std::string name;
        bool due;
    };
    const Case cases[] = {
        {1, false, "", true},     {0, false, "Ann", true},  {1, false, "Ann", true}, {2, false, "Ann", false},
        {1, true, "Ann", false},  {2, true, "", true},      {7, true, "", true},     {7, true, "Ann", false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.seed(c.launches, c.seen, c.name);
        f.presenter.offerIfDue();
        EXPECT_EQ(f.presenter.isPresented(), c.due) << c.launches << " " << c.seen << " '" << c.name << "'";
    }
}

// Surrounding whitespace is removed, then the name is cut to 40 characters as a reader sees them,
// not bytes. With 39 letters in front, one multi-byte character still fits as the fortieth and
// whatever follows it is dropped whole.
TEST(WelcomePresenter, GivingANameCleansItByCharacters) {
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
    const std::string flag = "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB3";
    const std::string accented = "e\xCC\x81\xCC\xA3";
    struct Case {
        std::string given;
        std::string stored; // empty: refused
    };
    const Case cases[] = {
        {"  Ann \n", "Ann"},
        {"\n\t  \r\n", ""},
        {"", ""},
        {repeated("a", 45), repeated("a", 40)},
        {repeated("a", 39) + accented + "bcd", repeated("a", 39) + accented},
        {repeated("a", 39) + flag + flag, repeated("a", 39) + flag},
        {repeated("a", 39) + family + "z", repeated("a", 39) + family},
        {"Zoë 🌸", "Zoë 🌸"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.seed(1, false, "");
        const bool accepted = f.presenter.giveName(c.given);
        // A refused name must leave no trace: giveName returns false, the stored name stays empty
        // and the welcome stays unseen.
        EXPECT_EQ(accepted, !c.stored.empty()) << c.given;
        EXPECT_EQ(f.store.settings().displayName, c.stored) << c.given;
        EXPECT_EQ(f.store.settings().milestones.hasSeenWelcome, accepted) << c.given;
    }
}

// Leaving without a name asks to quit and logs nothing. With a name, the first way out decides the
// logged path, and later closes or a second showing add no event.
TEST(WelcomePresenter, CompletionIsLoggedOnceAndNeverWithoutAName) {
    struct Case {
        const char* name;
        std::function<void(WelcomePresenter&)> steps;
        std::vector<std::string> events;
        int quits;
        int library;
    };
    const Case cases[] = {
        {"close without a name quits", [](WelcomePresenter& p) { p.dismiss(); }, {}, 1, 0},
        {"close after a name", [](WelcomePresenter& p) { p.giveName("Ann"); p.dismiss(); p.dismiss(); },
         {"welcome_completed:start"}, 0, 0},
        {"explore", [](WelcomePresenter& p) { p.giveName("Ann"); p.exploreLibrary(); p.dismiss(); },
         {"welcome_completed:explore"}, 0, 1},
        {"shown again, closed again", [](WelcomePresenter& p) {
             p.giveName("Ann"); p.dismiss(); p.setPresented(true); p.dismiss();
         }, {"welcome_completed:start"}, 0, 0},
        {"complete without a name", [](WelcomePresenter& p) { p.complete(AnalyticsEvent::WelcomePath::start); },
         {}, 0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Launch 1 without a name makes the welcome due, so the rows start from a presented
        // welcome.
        f.seed(1, false, "");
        f.presenter.offerIfDue();
        ASSERT_TRUE(f.presenter.isPresented());
        c.steps(f.presenter);
        EXPECT_EQ(f.analytics.events(), c.events) << c.name;
        EXPECT_EQ(f.quits, c.quits) << c.name;
        EXPECT_EQ(f.libraryOpened, c.library) << c.name;
        // The welcome stays open only if nothing was logged and no quit was requested. That is the
        // row calling complete without a name: the call is ignored and the welcome remains
        // presented.
        EXPECT_EQ(f.presenter.isPresented(), c.events.empty() && c.quits == 0) << c.name;
    }
}

TEST(WelcomePresenter, PresentedChangesAreSignalledOnlyOnChange) {
    Fixture f;
    int changes = 0;
    // The returned subscription has to be kept in a variable, since the observer is dropped when
    // it is destroyed.
    auto subscription = f.presenter.presentedChanged().subscribe([&] { ++changes; });
    f.presenter.setPresented(true);
    f.presenter.setPresented(true);
    f.presenter.dismiss();
    f.presenter.dismiss();
    // Four calls make two changes, one opening and one closing; the repeated setPresented(true)
    // and the second dismiss change nothing.
    EXPECT_EQ(changes, 2);
}

TEST(ApplicationQuit, QuitsOnceAndNeverWhileQuitting) {
    int quits = 0;
    ApplicationQuit quit([&] { ++quits; });
    quit.request();
    quit.request();
    EXPECT_EQ(quits, 1);

    ApplicationQuit signalled([&] { ++quits; });
    signalled.markQuitting();
    signalled.request();
    // Still 1 from the first object: markQuitting turns the later request into a no-op, for a quit
    // that was started elsewhere.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(signalled.isQuitting());
}

TEST(WelcomeText, Title) {
    EXPECT_EQ(WelcomeText::title(""), "Welcome to Tovrel");
    // A name of whitespace alone counts as no name.
    EXPECT_EQ(WelcomeText::title(" \n\t"), "Welcome to Tovrel");
    EXPECT_EQ(WelcomeText::title("  Ann "), "Welcome, Ann");
    // The name is passed through as it is, without escaping, so whatever shows the title must
    // treat it as plain text.
    EXPECT_EQ(WelcomeText::title("<b>Ann</b>"), "Welcome, <b>Ann</b>");
}
