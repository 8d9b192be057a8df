/*
 * Operates the Appearance page with real clicks, keys and wheel turns and compares the stored
 * settings afterwards. Input travels from a widget through the view model into the store, and
 * changes made elsewhere travel back to the widgets; the tests look at both directions. Controls
 * are found by their accessible names, so those names are tested along the way. fixture.updates
 * counts writes to the store, which shows that an action writes once, or not at all. The last test
 * uses a single slider row without a page.
 */
#include "CustomizeTestSupport.h"
#include "support/SettingsTestSupport.h"
#include "support/Wheel.h"
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/DraftSlider.h"
#include "Views/Customize/LabeledSlider.h"
#include "Views/Customize/SegmentedPicker.h"
#include "Views/Customize/ToggleSwitch.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace tovrel;

namespace {

// The members are declared in the order they depend on each other: the model is made from the
// fixture and the page from the model. They are destroyed the other way round.
class AppearancePageTests : public ::testing::Test {
public:
    test::SettingsFixture fixture;
    std::unique_ptr<SettingsViewModel> model = fixture.makeViewModel();
    std::unique_ptr<AppearancePage> page;

    // Also called by hand in the loop over all controls, where it replaces the page and keeps the
    // model.
    void SetUp() override {
        page = std::make_unique<AppearancePage>(*model);
        page->resize(760, 700);
        page->show();
        // Clicks, focus and geometry need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Looks for the type as well as the name, because a row and the slider inside it can carry the
    // same name. The first match is returned; with none, the test fails with a message and the
    // result is null.
    template <class W> W* named(const QString& name) {
        for (W* w : page->findChildren<W*>()) {
            if (w->accessibleName() == name) return w;
        }
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }
    // Reads the store directly and not the widgets. A test that needs an earlier state takes a
    // copy first.
    const AppSettings& stored() { return fixture.store.settings(); }
};

// Each control, what the user does to it, and the one field that must change.
struct ControlCase {
    const char* name;
    // The action uses the widgets, while expect edits a copy of the settings by hand. The two meet
    // in the comparison at the end.
    std::function<void(AppearancePageTests&)> act;
    std::function<void(AppSettings&)> expect;
};

void clickSwitch(AppearancePageTests& t, const char* name) {
    ToggleSwitch* s = t.named<ToggleSwitch>(name);
    // Aims at the drawn track, as the widget may be wider than the switch itself.
    QTest::mouseClick(s, Qt::LeftButton, {}, s->trackRect().center());
}
// Segments are counted from 0, so index 1 is the second choice.
void chooseSegment(AppearancePageTests& t, const char* name, int index) {
    SegmentedPicker* p = t.named<SegmentedPicker>(name);
    QTest::mouseClick(p, Qt::LeftButton, {}, p->segmentRect(index).center());
}
// Presses one arrow key, which moves the slider by one step; Right raises the value and Left
// lowers it.
void stepSlider(AppearancePageTests& t, const char* name, Qt::Key key) {
    DraftSlider* s = t.named<DraftSlider>(name);
    s->setFocus();
    QTest::keyClick(s, key);
}
// One key press is a hundredth of the slider's range. For the horizontal position that is 3200 /
// 100 = 32.
double step(double lo, double hi) { return (hi - lo) / 100; }

} // namespace

TEST_F(AppearancePageTests, EachControlChangesExactlyItsSettingOnce) {
    // The slider cases start from the default settings. Horizontal goes from 249.6 to 249.6 + 32 =
    // 281.6, and vertical from −12 to −12 − 1600 / 100 = −28. For switches and pickers the chosen
    // value differs from the default, or nothing would be written.
    const ControlCase cases[] = {
        {"Show Tovrel", [](auto& t) { clickSwitch(t, "Show Tovrel"); }, [](AppSettings& s) { s.overlay.isEnabled = false; }},
        {"Launch at login", [](auto& t) { clickSwitch(t, "Launch at login"); }, [](AppSettings& s) { s.launchAtLogin = false; }},
        {"Auto-hide", [](auto& t) { clickSwitch(t, "Auto-hide during full-screen video"); },
         [](AppSettings& s) { s.overlay.hidesDuringFullscreenVideo = false; }},
        {"Sound", [](auto& t) { clickSwitch(t, "Play sound effects"); }, [](AppSettings& s) { s.soundEffectsEnabled = false; }},
        {"Startup", [](auto& t) { clickSwitch(t, "Startup animation"); }, [](AppSettings& s) { s.overlay.startupAnimation = false; }},
        {"Sharing", [](auto& t) { clickSwitch(t, "Drag files onto charms to share with KDE Connect"); },
         [](AppSettings& s) { s.overlay.airdropOnDrop = false; }},
        {"Window", [](auto& t) { chooseSegment(t, "Window", 1); }, [](AppSettings& s) { s.overlay.windowMode = WindowMode::desktop; }},
        {"Glow", [](auto& t) { chooseSegment(t, "Glow", 2); }, [](AppSettings& s) { s.overlay.glow = GlowLevel::strong; }},
        {"Rope type", [](auto& t) { chooseSegment(t, "Rope type", 1); }, [](AppSettings& s) { s.overlay.ropePhysics = RopePhysics::elastic; }},
        {"Mouse", [](auto& t) { chooseSegment(t, "Mouse interaction", 1); },
         [](AppSettings& s) { s.overlay.interaction = InteractionMode::reactive; }},
        {"Motion", [](auto& t) { chooseSegment(t, "Motion", 1); }, [](AppSettings& s) { s.overlay.motion = MotionPreference::reduced; }},
        {"Horizontal", [](auto& t) { stepSlider(t, "Horizontal position", Qt::Key_Right); },
         [](AppSettings& s) { s.overlay.horizontalOffset = 249.6 + step(-1600, 1600); }},
        {"Vertical", [](auto& t) { stepSlider(t, "Vertical position", Qt::Key_Left); },
         [](AppSettings& s) { s.overlay.verticalOffset = -12 - step(-400, 1200); }},
        {"Size", [](auto& t) { stepSlider(t, "Size", Qt::Key_Right); }, [](AppSettings& s) { s.overlay.charmSize = 1.245 + step(0.5, 2); }},
        {"Opacity", [](auto& t) { stepSlider(t, "Opacity", Qt::Key_Left); }, [](AppSettings& s) { s.overlay.opacity = 1 - step(0.2, 1); }},
        {"Rope length", [](auto& t) { stepSlider(t, "Rope length", Qt::Key_Right); },
         [](AppSettings& s) { s.overlay.ropeLength = 0.893 + step(0.7, 1.3); }},
        {"Volume", [](auto& t) { stepSlider(t, "Volume", Qt::Key_Right); }, [](AppSettings& s) { s.soundVolume = 0.5 + step(0, 1); }},
    };
    for (const ControlCase& c : cases) {
        TearDown();
        // Back to the defaults for each case, so that the changes of one control do not add up
        // with those of the next.
        fixture.store.setSettings(AppSettings());
        // The launch switch has to start switched on, as its case expects the click to turn it
        // off.
        fixture.loginItem.enabled = true;
        SetUp();
        AppSettings expected = stored();
        c.expect(expected);
        // Taken after the page is rebuilt, so that just the writes caused by the action are
        // counted.
        const int before = fixture.updates;
        c.act(*this);
        EXPECT_EQ(fixture.updates - before, 1) << c.name;
        AppSettings actual = stored();
        // Slider steps land on the slider's grid; compare those numbers to a tolerance.
        for (double AppSettings::*field : {&AppSettings::soundVolume}) {
            // After the tolerance check the expected number is copied over the actual one. The
            // comparison of the whole structure below can then be exact and still catch any other
            // field that changed.
            EXPECT_NEAR(actual.*field, expected.*field, 2e-4) << c.name;
            actual.*field = expected.*field;
        }
        for (double OverlaySettings::*field : {&OverlaySettings::horizontalOffset, &OverlaySettings::verticalOffset,
                                               &OverlaySettings::charmSize, &OverlaySettings::opacity, &OverlaySettings::ropeLength}) {
            // The tolerance grows with the value: 0.002 × 281.6 = 0.56 for the horizontal
            // position, but a flat 0.002 for numbers up to 1, such as the opacity.
            EXPECT_NEAR(actual.overlay.*field, expected.overlay.*field, 2e-3 * std::max(1.0, std::abs(expected.overlay.*field))) << c.name;
            actual.overlay.*field = expected.overlay.*field;
        }
        // This is what makes the test say "exactly its setting": every field not named in the case
        // has to be untouched.
        EXPECT_EQ(actual, expected) << c.name;
    }
}

TEST_F(AppearancePageTests, DraggingWritesEveryMovementAndTheEnd) {
    DraftSlider* slider = named<DraftSlider>("Rope length");
    // One entry for each change of the store, so both the number and the order of the writes can
    // be checked.
    std::vector<double> seen;
    auto subscription = fixture.store.changed().subscribe([&] { seen.push_back(stored().overlay.ropeLength); });
    slider->setSliderDown(true); // what a press on the knob does (it tells sliderPressed)
    for (const int position : {slider->toSteps(1.0), slider->toSteps(1.1), slider->toSteps(1.2)}) slider->setSliderPosition(position);
    model->setRopeLength(0.8); // the menu, during the drag: the knob stays
    // During a drag the slider follows its own draft, so a value from outside does not pull the
    // knob away from the user.
    EXPECT_NEAR(slider->draft(), 1.2, 1e-3);
    slider->setSliderDown(false);
    // Three movements, the menu's change and the final write on release.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 1.0, 1e-3);
    EXPECT_NEAR(seen[2], 1.2, 1e-3);
    EXPECT_NEAR(seen[3], 0.8, 1e-9);
    EXPECT_NEAR(seen[4], 1.2, 1e-3) << "the end of the drag writes the draft over the outside change";
    model->setRopeLength(0.75); // a change while nobody drags moves the knob
    // With the drag over, the slider follows the store again. Positions are compared in the
    // slider's whole steps, which avoids rounding trouble.
    EXPECT_EQ(slider->value(), slider->toSteps(0.75));
}

TEST_F(AppearancePageTests, ResetAsksFirst) {
    // Two settings away from their defaults: the first has to be reset, the second has to survive.
    model->setCharmSize(1.9);
    model->setSoundVolume(0.2);
    QTest::mouseClick(named<QPushButton>("Reset to Default"), Qt::LeftButton);
    QMessageBox* box = page->resetConfirmation();
    // The click returned while the question is still open, so the box can be examined and answered
    // from here.
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "Reset Appearance?");
    EXPECT_EQ(box->informativeText(), "Restore Tovrel's default appearance settings?");
    EXPECT_EQ(stored().overlay.charmSize, 1.9) << "nothing before the answer";
    box->button(QMessageBox::Cancel)->click();
    // The box may go away later than the click, so events are run until the page no longer has
    // one. Otherwise the second round could pick up the first box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->resetConfirmation() == nullptr; }));
    EXPECT_EQ(stored().overlay.charmSize, 1.9);

    QTest::mouseClick(named<QPushButton>("Reset to Default"), Qt::LeftButton);
    box = page->resetConfirmation();
    ASSERT_TRUE(box);
    // The button is found by its text, which also checks the wording the user sees.
    QAbstractButton* reset = nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == "Reset") reset = b;
    }
    ASSERT_TRUE(reset);
    reset->click();
    // The whole overlay part goes back to the defaults, not just the size changed above.
    EXPECT_EQ(stored().overlay, OverlaySettings());
    EXPECT_EQ(stored().soundVolume, 0.2) << "sound is not part of the look";
    // The slider has to move along with the store, not just the stored number.
    EXPECT_EQ(named<DraftSlider>("Size")->value(), named<DraftSlider>("Size")->toSteps(OverlaySettings().charmSize));
}

TEST_F(AppearancePageTests, VolumeFollowsTheSoundSwitch) {
    // The whole row is wanted here, with its label, because the row is what gets disabled and
    // dimmed.
    LabeledSlider* volume = nullptr;
    for (auto* s : page->findChildren<LabeledSlider*>()) {
        if (s->accessibleName() == "Volume") volume = s;
    }
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isEnabled());
    model->setSoundEffectsEnabled(false);
    EXPECT_FALSE(volume->isEnabled());
    // The effect exists only while the row is off. It has to go again afterwards, as the last
    // check here demands.
    EXPECT_TRUE(volume->graphicsEffect());
    model->setSoundEffectsEnabled(true);
    EXPECT_TRUE(volume->isEnabled());
    EXPECT_FALSE(volume->graphicsEffect());
}

TEST_F(AppearancePageTests, StartupGroupShowsOnlyWithAnEntranceCharm) {
    ToggleSwitch* startup = named<ToggleSwitch>("Startup animation");
    // isVisibleTo asks whether the switch is hidden inside the page, so it does not matter whether
    // it is scrolled into view. The default charm has an entrance, the camera has none.
    EXPECT_TRUE(startup->isVisibleTo(page.get()));
    fixture.store.update([](AppSettings& s) { s.overlay.setCharm(test::kind(CharmKind::camera)); });
    EXPECT_FALSE(startup->isVisibleTo(page.get()));
}

TEST_F(AppearancePageTests, FailingLoginSwitchFlipsBackAndWarns) {
    // The login item starts enabled and then refuses the change, so the click must leave the
    // switch as it was.
    fixture.loginItem.enabled = true;
    fixture.loginItem.refusal = "Only the installed Tovrel can open at login.";
    ToggleSwitch* toggle = named<ToggleSwitch>("Launch at login");
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center());
    EXPECT_TRUE(toggle->isChecked()) << "the switch shows the system's state";
    bool warned = false;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // The message has to be the one the service gave, and shown, not merely present in a
        // hidden label.
        if (label->text() == "Only the installed Tovrel can open at login.") warned = label->isVisibleTo(page.get());
    }
    EXPECT_TRUE(warned);
}

TEST_F(AppearancePageTests, NameIsCommittedCleanedOrRestored) {
    QLineEdit* field = page->nameField();
    field->setFocus();
    // The spaces around the name are removed on commit, both in the store and in the field.
    field->setText("  Mira  ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored().displayName, "Mira");
    EXPECT_EQ(field->text(), "Mira");
    // Compared after the field loses focus: committing an unchanged name must not count as a
    // write.
    const int writes = fixture.updates;
    field->clearFocus(); // leaving after Return commits again and writes nothing
    EXPECT_EQ(fixture.updates, writes);
    field->setFocus();
    // Nothing is left of this text once the spaces are gone, so the last good name comes back and
    // the store stays as it was.
    field->setText("   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "Mira");
    EXPECT_EQ(stored().displayName, "Mira");
}

TEST_F(AppearancePageTests, TabVisitsEveryControlTopToBottom) {
    QWidget* start = named<QPushButton>("Reset to Default");
    QStringList order;
    QWidget* w = start;
    // The focus chain is a ring, so the walk ends when it is back at its start. Testing the
    // condition last lets the start itself be counted.
    do {
        // Takes what Tab would stop at: enabled, not hidden, and part of the page without being
        // the page itself. Other widgets of the chain are passed over.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page.get()) && w != page.get() &&
            page->isAncestorOf(w))
            order << w->accessibleName();
        w = w->nextInFocusChain();
    } while (w != start);
    // This order holds for the defaults: sound is on, so Volume is enabled, and the default charm
    // has an entrance, so Startup animation is shown.
    const QStringList expected{"Reset to Default", "Horizontal position", "Vertical position", "Reset position", "Size",
                               "Opacity", "Glow", "Rope length", "Rope type", "Mouse interaction", "Show Tovrel", "Window",
                               "Launch at login", "Auto-hide during full-screen video", "Play sound effects", "Volume",
                               "Motion", "Startup animation", "Drag files onto charms to share with KDE Connect", "Your name"};
    EXPECT_EQ(order, expected);
}

TEST_F(AppearancePageTests, TheWheelScrollsThePageAndMovesOnlyAFocusedControl) {
    page->resize(760, 420); // shorter than the page: it scrolls
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    LabeledSlider* volume = named<LabeledSlider>("Volume");
    ASSERT_TRUE(volume);
    // Wherever a slider is in view, the pointer rests on its groove while the wheel turns.
    const auto aim = [&] {
        // The centre goes through global coordinates into those of the page, in which the
        // viewport's geometry is given as well. The first slider in view is taken; with none, the
        // wheel turns over the middle of the viewport.
        for (DraftSlider* slider : page->findChildren<DraftSlider*>()) {
            const QPoint centre = page->mapFromGlobal(slider->mapToGlobal(slider->rect().center()));
            if (slider->isVisible() && page->viewport()->geometry().contains(centre)) return centre;
        }
        return page->viewport()->geometry().center();
    };
    std::set<QString> passed;
    // The limit of 200 notches keeps the loop from running forever. Aiming is done anew for each
    // notch, because the sliders move under the pointer as the page scrolls.
    for (int notch = 0; notch < 200 && bar->value() < bar->maximum(); ++notch) {
        const int before = bar->value();
        // Starts at the widget that turnWheel reports and climbs through its parents, as the
        // pointer may rest on a child of the slider.
        for (QWidget* w = test::turnWheel(*page, aim()); w; w = w->parentWidget())
            if (auto* slider = qobject_cast<DraftSlider*>(w)) passed.insert(slider->accessibleName());
        // A slider that swallowed the wheel would leave the page standing still at this notch.
        ASSERT_GT(bar->value(), before) << "the page stopped scrolling at " << before;
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    // Guards the test itself: had the pointer met no sliders, the unchanged settings below would
    // prove nothing.
    EXPECT_GE(passed.size(), 3u) << "sliders passed under the pointer";
    EXPECT_EQ(fixture.updates, 0) << "no setting changed";

    // A slider that holds the focus takes the wheel.
    const double was = stored().soundVolume;
    // Focus is what separates this turn from those above: the same wheel now belongs to the
    // slider.
    volume->slider()->setFocus();
    // The page stands at its end, so the slider is brought into view before its place is worked
    // out.
    page->ensureWidgetVisible(volume);
    const QPoint knob = page->mapFromGlobal(volume->slider()->mapToGlobal(volume->slider()->rect().center()));
    test::turnWheel(*page, knob, 1);
    EXPECT_GT(stored().soundVolume, was);
}

TEST(SliderRowTests, TellsTheDragBeforeTheFinalWriteAndDescribesTheValue) {
    // Plays the part of the store: the row reads it through one function and writes it through
    // another, and both leave their mark in events.
    double bound = 0.4;
    std::vector<std::string> events;
    SliderRow row(
        "Feather", [](double v) { return QString::number(v, 'f', 2); }, 0, 1, [&] { return bound; },
        [&](double v) {
            // The number is cut to four characters, so 0.600000 is noted as "write 0.60".
            bound = v;
            events.push_back("write " + std::to_string(v).substr(0, 4));
        },
        [&](bool editing) { events.push_back(editing ? "begin" : "end"); });
    DraftSlider* slider = row.slider();
    // The description is the formatted value, present before anyone touches the slider.
    EXPECT_EQ(slider->accessibleDescription(), "0.40");
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->toSteps(0.6));
    slider->setSliderDown(false);
    // The end is told before the last write, so a listener already knows the drag is over when the
    // final value arrives. That value is written again although it did not change since the last
    // movement.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "write 0.60", "end", "write 0.60"}));
    EXPECT_EQ(slider->accessibleDescription(), "0.60");
    bound = 0.25; // a change elsewhere while nobody drags
    // The row cannot notice that the variable changed, so it has to be told to read it again.
    row.refresh();
    EXPECT_EQ(slider->value(), slider->toSteps(0.25));
    EXPECT_EQ(slider->accessibleDescription(), "0.25");
}
