/*
 * Drives an OverlayViewModel without a window through hovers, drops, charm changes, an import,
 * sleep and throws, and checks which formats OverlayServices accepts. A Fixture writes the
 * settings, replaces some services with lambdas that record calls in its fields or answer from its
 * flags, then builds, sizes and starts the model. The tests change those flags or the store, call
 * the model and read back its state and the records. Where time must pass, they call advance with
 * explicit steps.
 */
#include "Views/Overlay/OverlayViewModel.h"

#include "OverlayTestCharms.h"
#include "Platform/MemoryUserDefaults.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::testCharm;

namespace {

// Members are built top down and destroyed bottom up: store needs defaults, services needs store,
// and model, declared last, goes first while all it was given still exists. The lambdas capture
// this, so a Fixture must stay where it was built.
struct Fixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    OverlayServices services = OverlayServices::standalone(store);
    RopeSimulation simulation;
    std::vector<std::pair<CharmSound, double>> played;
    std::vector<std::filesystem::path> studio;
    std::vector<std::vector<std::filesystem::path>> shared;
    // canShare and isImporting read their flags at each call, so a test can change the answer in
    // the middle of a hover or an import.
    bool shareDevice = true;
    int deviceQuestions = 0;
    bool importing = false;
    std::unique_ptr<OverlayViewModel> model;

    explicit Fixture(std::vector<CharmID> stack = {CharmID::builtIn(CharmKind::star)}, bool airdrop = true) {
        // The settings are written before the model exists, so it starts with this stack and with
        // the startup animation off.
        store.update([&](AppSettings& s) {
            s.overlay.stack = CharmStack(std::span(stack.data(), stack.size()));
            s.overlay.airdropOnDrop = airdrop;
            s.overlay.startupAnimation = false;
        });
        services.charm = [](const CharmID& id) {
            // Only the heart sounds of wood and every other charm of glass, so a recorded sound
            // tells which of the two played.
            const bool wood = id == CharmID::builtIn(CharmKind::heart);
            return testCharm(id, CharmMetrics::standard(), wood ? CharmSound::wood : CharmSound::glass);
        };
        services.play = [this](CharmSound sound, double intensity) { played.emplace_back(sound, intensity); };
        services.presentStudio = [this](const std::filesystem::path& p) {
            studio.push_back(p);
            return true;
        };
        services.refreshSharing = [this] { ++deviceQuestions; };
        services.canShare = [this] { return shareDevice; };
        services.share = [this](const std::vector<std::filesystem::path>& files) {
            shared.push_back(files);
            return true;
        };
        services.isImporting = [this] { return importing; };
        model = std::make_unique<OverlayViewModel>(store, services, simulation, [] { return 14; });
        model->resize({740, 420});
        model->start();
    }
};

} // namespace

TEST(OverlayViewModelTests, HoverStateFollowsWhereDropsGo) {
    struct Case {
        const char* what;
        bool airdrop;
        bool device;
        bool shareHover;
    };
    const Case cases[] = {
        {"sharing on, a device there", true, true, true},
        {"sharing on, no device: as with it off", true, false, false},
        {"sharing off", false, true, false},
    };
    for (const Case& c : cases) {
        Fixture f({CharmID::builtIn(CharmKind::star)}, c.airdrop);
        f.shareDevice = c.device;
        f.model->setDropTargeted(true);
        EXPECT_EQ(f.model->isAirDropTargeted(), c.shareHover) << c.what;
        EXPECT_EQ(f.model->isDropTargeted(), !c.shareHover) << c.what;
        EXPECT_EQ(f.model->airDropLabel().has_value(), c.shareHover) << c.what;
        if (c.shareHover) {
            EXPECT_EQ(*f.model->airDropLabel(), "Drop to Share");
            // The stack holds a single charm, so the target can only be slot 0.
            EXPECT_EQ(f.model->airDropTargetSlot(), 0);
        }
        f.model->setDropTargeted(false);
        EXPECT_FALSE(f.model->isAirDropTargeted() || f.model->isDropTargeted()) << c.what;
        EXPECT_FALSE(f.model->airDropTargetSlot() || f.model->airDropLabel()) << c.what;
    }
}

TEST(OverlayViewModelTests, AHoverAsksForDevicesOnceAndShowsTheLabelWhenTheAnswerNamesOne) {
    Fixture f;
    f.shareDevice = false; // not answered yet
    // Repeated calls with true stand for the moves of one drag; only a call with false ends the
    // hover.
    for (int move = 0; move < 3; ++move) f.model->setDropTargeted(true);
    EXPECT_EQ(f.deviceQuestions, 1) << "asked when the hover began, not at every move";
    EXPECT_TRUE(f.model->isDropTargeted());
    EXPECT_FALSE(f.model->isAirDropTargeted());
    // The next call with true, still in the same hover, picks this up without a second question.
    f.shareDevice = true; // the answer came
    f.model->setDropTargeted(true);
    EXPECT_TRUE(f.model->isAirDropTargeted());
    EXPECT_FALSE(f.model->isDropTargeted()) << "one hover state at a time";
    EXPECT_EQ(f.deviceQuestions, 1);
    f.model->setDropTargeted(false);
    f.model->setDropTargeted(true);
    EXPECT_EQ(f.deviceQuestions, 2) << "each hover asks again";

    Fixture off({CharmID::builtIn(CharmKind::star)}, false);
    off.model->setDropTargeted(true);
    EXPECT_EQ(off.deviceQuestions, 0) << "nobody is asked while drops open the studio";
}

TEST(OverlayViewModelTests, LeavingClearsBothHoverFlagsWhenTheSettingFlipsMidDrag) {
    Fixture f;
    f.model->setDropTargeted(true); // shared hover
    // From here drops go to the studio. A leave that cleared only the flag matching the current
    // setting could strand the shared hover from before.
    f.store.update([](AppSettings& s) { s.overlay.airdropOnDrop = false; });
    f.model->setDropTargeted(true); // now the plain highlight too
    EXPECT_TRUE(f.model->isDropTargeted());
    f.model->setDropTargeted(false);
    EXPECT_FALSE(f.model->isDropTargeted());
    EXPECT_FALSE(f.model->isAirDropTargeted());
    EXPECT_FALSE(f.model->airDropLabel());
}

TEST(OverlayViewModelTests, DropsOpenTheFirstPictureOrGoToTheDevice) {
    test::TemporaryFolder folder;
    const auto text = folder.path() / "notes.txt";
    const auto picture = folder.path() / "cat.png";
    std::ofstream(text) << "x";
    // The file holds a single letter, so its being chosen below cannot rest on decoded picture
    // data. The stream is a temporary, closed at the end of the statement and so before any drop.
    std::ofstream(picture) << "x";

    Fixture off({CharmID::builtIn(CharmKind::star)}, false);
    // The text file comes first but is passed over; on its own, in the last check, it makes the
    // drop fail.
    EXPECT_TRUE(off.model->handleDrop({text, picture}, std::nullopt));
    EXPECT_EQ(off.studio, (std::vector<std::filesystem::path>{picture}));
    EXPECT_FALSE(off.model->handleDrop({text}, std::nullopt));

    Fixture on;
    const auto gone = folder.path() / "gone.png";
    const int last = static_cast<int>(on.simulation.points().size()) - 1;
    // The rope is at rest, so this position also serves as the expected previousPosition below.
    const Point before = on.simulation.points()[static_cast<std::size_t>(last)].position;
    EXPECT_FALSE(on.model->handleDrop({gone}, Point{0, 0}));
    EXPECT_TRUE(on.shared.empty());
    // Velocity is the step from previousPosition to position, so an unchanged previousPosition
    // means that the refused drop gave no push.
    EXPECT_EQ(on.simulation.points()[static_cast<std::size_t>(last)].previousPosition, before); // not nudged

    // Dropped 100 points left of the last point: it moves right at 800 points per second.
    EXPECT_TRUE(on.model->handleDrop({gone, text}, before - Point{100, 0}));
    // The missing file is filtered out and the rest still goes. Text is fine here, although the
    // studio refuses it.
    EXPECT_EQ(on.shared, (std::vector<std::vector<std::filesystem::path>>{{text}}));
    // A reference into the simulation, so it also shows the second push, made by applyDropImpulse
    // below.
    const RopePoint& end = on.simulation.points()[static_cast<std::size_t>(last)];
    // Dividing the step by the fixed time step turns it into points per second.
    const Point velocity = (end.position - end.previousPosition) / on.simulation.configuration().fixedTimeStep;
    EXPECT_NEAR(velocity.x, 800, 1e-6);
    EXPECT_NEAR(velocity.y, 0, 1e-6);
    // Without a drop point the push goes straight down at 200 points per second. The first push
    // was level, so y was still 0 before this.
    on.model->applyDropImpulse(std::nullopt);
    const Point down = (end.position - end.previousPosition) / on.simulation.configuration().fixedTimeStep;
    EXPECT_NEAR(down.y, 200, 1e-6);
}

TEST(OverlayViewModelTests, ANewBottomCharmSoundsOnceASizeChangeNot) {
    Fixture f;
    // Only the size in slot 0 changes and the charm stays the same, so the next advance must be
    // silent.
    f.store.update([](AppSettings& s) { s.overlay.stack.setSize(1.4, 0); });
    f.model->advance(1.0 / 60);
    EXPECT_TRUE(f.played.empty());
    f.store.update([](AppSettings& s) { s.overlay.setCharm(CharmID::builtIn(CharmKind::heart)); });
    f.model->advance(1.0 / 60);
    // A second frame with the same charm shows that the sound is not repeated.
    f.model->advance(1.0 / 60);
    // ASSERT rather than EXPECT: with an empty list, played[0] on the next line would read out of
    // bounds.
    ASSERT_EQ(f.played.size(), 1u);
    EXPECT_EQ(f.played[0], (std::pair{CharmSound::wood, 0.6}));
}

TEST(OverlayViewModelTests, TheIntroductionIsDecidedOnceAtTheFirstValue) {
    Fixture f({CharmID::builtIn(CharmKind::star)});
    // This is a copy. The store keeps startupAnimation false, so only the two calls below carry
    // true.
    OverlaySettings settings = f.store.settings().overlay;
    settings.startupAnimation = true;
    f.model->decideIntro(settings, false);
    f.model->decideIntro(settings, true); // too late: a rope hidden at first never plays it
    EXPECT_FALSE(f.model->isIntroPending());
}

TEST(OverlayViewModelTests, ImportSpinnerTurnsWithOverlayTime) {
    Fixture f;
    f.importing = true;
    for (int i = 0; i < 4; ++i)
        f.model->advance(0.25);
    ASSERT_TRUE(f.model->importSpinnerAngle());
    // Four steps of 0.25 s make one second, so the spinner turns by 4.5 per second of advanced
    // time.
    EXPECT_NEAR(*f.model->importSpinnerAngle(), 4.5, 1e-9);
    f.importing = false;
    // The angle is gone by the first advance after the import ends.
    f.model->advance(0.25);
    EXPECT_FALSE(f.model->importSpinnerAngle());
}

TEST(OverlayViewModelTests, ASleepingRopeTakesNoNewSnapshot) {
    Fixture f;
    int changes = 0;
    ChangeSignal::Subscription s = f.model->changed().subscribe([&] { ++changes; });
    // Full motion damps slowly: the shipped rope settles after about 72 s of frames.
    for (int i = 0; i < 60 * 600 && !f.model->isSleeping(); ++i)
        f.model->advance(1.0 / 60);
    // The loop gives up after 36,000 frames, or 600 s. A rope still awake then would make the
    // count below meaningless, so the test stops here.
    ASSERT_TRUE(f.model->isSleeping());
    // The frames before sleep raised the count, so it starts again from zero.
    changes = 0;
    for (int i = 0; i < 120; ++i)
        f.model->advance(1.0 / 30);
    EXPECT_EQ(changes, 0);
    // The grab is at the charm's own centre, so taking hold is enough to wake the rope, without
    // pulling it anywhere.
    f.model->dragChanged(f.model->snapshot().charmCenter(), {});
    f.model->advance(1.0 / 60);
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(f.model->isSleeping());
}

TEST(OverlayViewModelTests, AThrowSoundsTheGrabbedCharmAboveFiveHundredPointsPerSecond) {
    // The first charm in the stack hangs at the top. Heart and star sound different, so the
    // recorded sound shows which one was thrown.
    Fixture f({CharmID::builtIn(CharmKind::heart), CharmID::builtIn(CharmKind::star)});
    for (int i = 0; i < 30; ++i)
        f.model->advance(1.0 / 60);
    const Point top = f.model->snapshot().charms.front().center;
    f.model->dragChanged(top, {});
    // The speed is the vector's length, √(300² + 400²) = 500, exactly at the limit, which must be
    // passed and not just reached.
    f.model->dragEnded(top, {300, 400}); // 500: silent
    EXPECT_TRUE(f.played.empty());
    // The first throw let go of the charm, so it has to be grabbed again.
    f.model->dragChanged(top, {});
    f.model->dragEnded(top + Point{5, 0}, {900, 0});
    ASSERT_EQ(f.played.size(), 1u);
    EXPECT_EQ(f.played[0].first, CharmSound::wood); // the held top charm, not the bottom one
}

TEST(OverlayServicesTests, DropsAreTakenByTheirContentTypesWithWildcards) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    // These are the standalone services as they come, without the Fixture's replacements.
    const OverlayServices services = OverlayServices::standalone(store);
    struct Case {
        QStringList formats;
        bool accepted;
    };
    // One accepted format is enough, as text/html with image/jpeg shows. A wildcard must match the
    // whole part before the slash, so imagery/png fails, and an empty list is refused.
    const Case cases[] = {
        {{"text/uri-list"}, true},
        {{"image/png"}, true},       // image/*
        {{"video/mp4"}, true},       // video/*
        {{"application/pdf"}, true},
        {{"text/plain"}, false},     // text is never taken
        {{"text/html", "image/jpeg"}, true},
        {{"imagery/png"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(services.acceptsDrop(c.formats), c.accepted) << c.formats.join(',').toStdString();
}
