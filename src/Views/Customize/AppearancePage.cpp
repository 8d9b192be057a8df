/*
 * Builds the scrolling page of appearance settings and keeps it in step with the settings model.
 * Section builders run once, in the constructor; the binders they use wire a control to a model
 * setter and add a function to refreshers_ that reads the value back. The model's change signal
 * runs refresh, which calls those functions and then updates what depends on other settings. The
 * name field stands outside this loop: it is filled when the page is shown and written when
 * editing ends. Resetting and the privacy details open as window-modal dialogs.
 */
#include "Views/Settings/SettingsViewModel.h" // first: before any Qt header
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/PrivacyDetails.h"

#include "Models/CharmKind.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/LabeledSlider.h"
#include "Views/Customize/SegmentedPicker.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Customize/ToggleSwitch.h"
#include "Views/Customize/ToneLabel.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace tovrel {

using CustomizeTheme::TextStyle;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Empty if the shipped charm has no kind. The reset note and the startup group take the name from
// here, so they follow a change of the shipped charm.
QString shippedCharmName() {
    const std::optional<CharmKind> kind = OverlaySettings::shippedCharm().kind();
    return kind ? text(displayName(*kind)) : QString();
}

// Captions wrap; a label in another style stays on one line unless the caller turns wrapping on.
ToneLabel* styledLabel(const QString& content, TextStyle style, ToneLabel::Tone tone = ToneLabel::Tone::primary) {
    auto* label = new ToneLabel(content, style, tone);
    label->setWordWrap(style == TextStyle::caption);
    return label;
}

QLabel* caption(const QString& content) { return styledLabel(content, TextStyle::caption, ToneLabel::Tone::secondary); }
QLabel* heading(const QString& content) { return styledLabel(content, TextStyle::subheadline); }

QWidget* divider() { return new Hairline(Qt::Horizontal); }

// A titled group: the title in the headline font over its content, 10 points apart.
struct Group {
    // Made without a parent: the Group itself ends with the builder function, while the widget is
    // returned and becomes owned by the page once it is added to the layout. It must stay declared
    // before content, whose initialiser uses it.
    QWidget* widget = new QWidget;
    QVBoxLayout* content = new QVBoxLayout(widget);

    explicit Group(const QString& title) {
        content->setContentsMargins(0, 0, 0, 0);
        content->setSpacing(10);
        auto* label = styledLabel(title, TextStyle::headline);
        label->setAccessibleName(title);
        label->setAccessibleDescription("heading");
        content->addWidget(label);
    }
};

// One choice of a picker. Its position in the options array is also its segment index.
template <class E> struct Option {
    E value;
    const char* title;
};

} // namespace

AppearancePage::AppearancePage(SettingsViewModel& viewModel, QWidget* parent) : QScrollArea(parent), viewModel_(viewModel) {
    setAccessibleName("Appearance");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* canvas = new QWidget;
    canvas->setObjectName("AppearanceCanvas");
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(columnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(20);
    centring->addStretch(1);
    // Stretch 100 against 1 on either side gives the column nearly the whole width, about 500 of
    // 510. Once it reaches its maximum width, the two outer stretches share what is left and keep
    // it centred.
    centring->addWidget(column, 100);
    centring->addStretch(1);

    stack->addWidget(resetBar());
    stack->addWidget(charmAndRope());
    stack->addWidget(divider());
    stack->addWidget(behaviour());
    stack->addWidget(divider());
    stack->addWidget(soundAndMotion());
    // Kept so that refresh can hide it together with the group; otherwise this line and the next
    // divider would stand one under the other.
    startupDivider_ = divider();
    stack->addWidget(startupDivider_);
    startupGroup_ = startupAnimation();
    stack->addWidget(startupGroup_);
    stack->addWidget(divider());
    stack->addWidget(sharing());
    stack->addWidget(divider());
    stack->addWidget(aboutYou());
    stack->addWidget(divider());
    stack->addWidget(privacy());
    stack->addStretch(1);
    setWidget(canvas);

    // Keyboard order: top to bottom, as the controls were made.
    QWidget* previous = nullptr;
    for (QWidget* w : column->findChildren<QWidget*>()) {
        // The tab bit is also part of StrongFocus and WheelFocus, so those widgets join the chain;
        // one that takes the focus by click alone is left out.
        if (w->focusPolicy() & Qt::TabFocus) {
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }

    // Comes after the sections are built, since refresh uses the startup widgets, volume_ and
    // loginWarning_ without checking them. The direct call below fills the controls without
    // waiting for a first change.
    subscription_ = viewModel_.changed().subscribe([this] { refresh(); });
    refresh();
}

AppearancePage::~AppearancePage() {
    // The field loses the focus while the page's children are destroyed; it must not reach a
    // page that is no longer one.
    if (nameField_) disconnect(nameField_, nullptr, this, nullptr);
}

// Runs at construction and on each change of the model. It leaves the name field alone, so a
// change to another setting does not overwrite a half-typed name.
void AppearancePage::refresh() {
    for (const auto& refresher : refreshers_) refresher();
    const bool offers = viewModel_.offersStartupAnimation();
    startupDivider_->setVisible(offers);
    startupGroup_->setVisible(offers);
    // The slider keeps its value while sound effects are off; it just cannot be moved.
    volume_->setEnabled(viewModel_.soundEffectsEnabled());
    const auto& failure = viewModel_.launchAtLoginError();
    // The parent is the whole warning row, so the icon comes and goes with the text.
    loginWarning_->parentWidget()->setVisible(failure.has_value());
    loginWarning_->setText(failure ? QString::fromStdString(*failure) : QString());
}

void AppearancePage::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Picks up a name that changed while the page was hidden. setText does not emit
    // editingFinished, so this does not lead to commitName.
    nameField_->setText(QString::fromStdString(viewModel_.displayName()));
}

void AppearancePage::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    // A palette change may arrive before privacy() has made the button. tintLink sets the button's
    // palette, not the page's, so it does not bring control back here.
    if (event->type() == QEvent::PaletteChange && privacyButton_) tintLink();
}

// Gives the button the page's highlight colour, so that it looks like a link, and the plain
// disabled text colour while it cannot be used. A colour set this way no longer follows the theme
// by itself, which is why changeEvent calls this again.
void AppearancePage::tintLink() {
    const QPalette& page = palette();
    QPalette p = privacyButton_->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, page.color(group, QPalette::Highlight));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, page.color(QPalette::Disabled, QPalette::WindowText));
    privacyButton_->setPalette(p);
}

namespace {

// The binders below make one control, wire its user changes to one setter, and register how it
// reads the settings again.
using Refreshers = std::vector<std::function<void()>>;

// The refresher holds a plain pointer, as do those of the other binders, so the control must live
// as long as refreshers can run.
ToggleSwitch* bindSwitch(Refreshers& refreshers, const QString& label, std::function<bool()> read,
                         std::function<void(bool)> write) {
    auto* toggle = new ToggleSwitch(label);
    QObject::connect(toggle, &ToggleSwitch::clicked, toggle, [write = std::move(write)](bool on) { write(on); });
    refreshers.push_back([toggle, read = std::move(read)] {
        // Without the blocker, setting the switch from the model could signal a change and write
        // the value straight back.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(read());
    });
    return toggle;
}

// The slider holds read and write itself, so its refresher merely tells it to read again.
LabeledSlider* bindSlider(Refreshers& refreshers, const QString& title, double minimum, double maximum,
                          const QString& leading, const QString& trailing, std::function<double()> read,
                          std::function<void(double)> write) {
    auto* slider = new LabeledSlider(title, minimum, maximum, leading, trailing, std::move(read), std::move(write));
    refreshers.push_back([slider] { slider->refresh(); });
    return slider;
}

// Both lambdas copy the options, because the callers' arrays are local and gone once the section
// is built. The titles are listed in the same order, so the index from the picker leads back to
// the right value.
template <class E, std::size_t N>
SegmentedPicker* bindPicker(Refreshers& refreshers, const QString& name, const std::array<Option<E>, N>& options,
                            int maximumWidth, std::function<E()> read, std::function<void(E)> write) {
    QStringList titles;
    for (const auto& option : options) titles << option.title;
    auto* picker = new SegmentedPicker(name, titles, maximumWidth, [options, write = std::move(write)](int index) {
        write(options[static_cast<std::size_t>(index)].value);
    });
    refreshers.push_back([picker, options, read = std::move(read)] {
        for (std::size_t i = 0; i < N; ++i) {
            // A setting that matches none of the options leaves the current segment selected.
            if (options[i].value == read()) picker->setCurrentIndex(static_cast<int>(i));
        }
    });
    return picker;
}

// Regular-size push buttons: room beside the title and a comfortable height.
void roomy(QPushButton* button) {
    button->setMinimumHeight(26);
    // The size hint depends on the title, so the title must be set before this is called. A hint
    // of 90 gives a minimum of 108.
    button->setMinimumWidth(button->sizeHint().width() + 18);
}

// A heading over a picker, 4 points apart.
QWidget* headed(const QString& title, QWidget* control) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(heading(title));
    layout->addWidget(control);
    return box;
}

} // namespace

QWidget* AppearancePage::resetBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* reset = new QPushButton("Reset to Default");
    reset->setAccessibleName("Reset to Default");
    roomy(reset);
    // The click just opens the question; the settings change when the dialog is answered with
    // Reset.
    connect(reset, &QPushButton::clicked, this, &AppearancePage::confirmReset);
    row->addWidget(reset);
    auto* note = styledLabel(shippedCharmName() + " on Spider Thread, and every setting on this page, as when first installed.",
                             TextStyle::caption, ToneLabel::Tone::tertiary);
    note->setWordWrap(true);
    row->addWidget(note, 1);
    return bar;
}

QWidget* AppearancePage::charmAndRope() {
    Group group("Charm & Rope");
    // The lambdas below capture this reference by reference, which ties them to the model and not
    // to the local name. They stay valid after the function returns, for as long as the model
    // lives.
    auto& vm = viewModel_;
    auto& r = refreshers_;
    // The range is the same on both sides, so the middle of the slider is an offset of 0.
    group.content->addWidget(bindSlider(r, "Horizontal position", -OverlaySettings::maxHorizontalOffset,
                                        OverlaySettings::maxHorizontalOffset, "Left", "Right",
                                        [&vm] { return vm.horizontalOffset(); }, [&vm](double v) { vm.setHorizontalOffset(v); }));
    group.content->addWidget(bindSlider(r, "Vertical position", OverlaySettings::minVerticalOffset,
                                        OverlaySettings::maxVerticalOffset, "Top", "Lower",
                                        [&vm] { return vm.verticalOffset(); }, [&vm](double v) { vm.setVerticalOffset(v); }));
    auto* resetPosition = new QPushButton("Reset position");
    resetPosition->setAccessibleName("Reset position");
    roomy(resetPosition);
    // Does not move the two sliders itself; they read their values again when the model's change
    // signal runs refresh.
    connect(resetPosition, &QPushButton::clicked, this, [&vm] { vm.resetPosition(); });
    group.content->addWidget(resetPosition, 0, Qt::AlignLeft);
    group.content->addWidget(bindSlider(r, "Size", OverlaySettings::minCharmSize, OverlaySettings::maxCharmSize, "Small",
                                        "Large", [&vm] { return vm.charmSize(); }, [&vm](double v) { vm.setCharmSize(v); }));
    group.content->addWidget(bindSlider(r, "Opacity", OverlaySettings::minOpacity, OverlaySettings::maxOpacity, "Faint",
                                        "Solid", [&vm] { return vm.opacity(); }, [&vm](double v) { vm.setOpacity(v); }));
    const std::array<Option<GlowLevel>, 3> glows{{{GlowLevel::off, "Off"}, {GlowLevel::soft, "Soft"}, {GlowLevel::strong, "Strong"}}};
    group.content->addWidget(headed("Glow", bindPicker<GlowLevel>(r, "Glow", glows, 280, [&vm] { return vm.glow(); },
                                                                 [&vm](GlowLevel v) { vm.setGlow(v); })));
    // The rope's own rows.
    group.content->addWidget(bindSlider(r, "Rope length", OverlaySettings::minRopeLength, OverlaySettings::maxRopeLength,
                                        "Short", "Long", [&vm] { return vm.ropeLength(); }, [&vm](double v) { vm.setRopeLength(v); }));
    auto* pickers = new QWidget;
    // Room for exactly two pickers of 248 and the gap of 24 between them: 248 + 24 + 248 = 520.
    pickers->setMaximumWidth(520);
    auto* pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(24);
    const std::array<Option<RopePhysics>, 2> physics{{{RopePhysics::standard, "Standard"}, {RopePhysics::elastic, "Elastic"}}};
    const std::array<Option<InteractionMode>, 2> modes{{{InteractionMode::normal, "Normal"}, {InteractionMode::reactive, "Reactive"}}};
    pickerRow->addWidget(headed("Rope type", bindPicker<RopePhysics>(r, "Rope type", physics, 248, [&vm] { return vm.ropePhysics(); },
                                                                    [&vm](RopePhysics v) { vm.setRopePhysics(v); })), 1, Qt::AlignTop);
    pickerRow->addWidget(headed("Mouse interaction", bindPicker<InteractionMode>(r, "Mouse interaction", modes, 248,
                                                                                [&vm] { return vm.interaction(); },
                                                                                [&vm](InteractionMode v) { vm.setInteraction(v); })),
                         1, Qt::AlignTop);
    group.content->addWidget(pickers, 0, Qt::AlignLeft);
    group.content->addWidget(caption("Elastic stretches when you pull the charm. Reactive drifts away from a quick pointer."));
    return group.widget;
}

QWidget* AppearancePage::behaviour() {
    Group group("Behaviour");
    auto& vm = viewModel_;
    auto& r = refreshers_;
    group.content->addWidget(bindSwitch(r, "Show Tovrel", [&vm] { return vm.isOverlayVisible(); },
                                        [&vm](bool v) { vm.setOverlayVisible(v); }));
    auto* windowRow = new QWidget;
    auto* windowLayout = new QHBoxLayout(windowRow);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(10);
    windowLayout->addWidget(styledLabel("Window", TextStyle::body));
    const std::array<Option<WindowMode>, 2> modes{{{WindowMode::onTop, "Always on Top"}, {WindowMode::desktop, "On the Desktop"}}};
    windowLayout->addWidget(bindPicker<WindowMode>(r, "Window", modes, 360, [&vm] { return vm.windowMode(); },
                                                   [&vm](WindowMode v) { vm.setWindowMode(v); }), 1);
    // The picker may take 360; the other 70 are for the "Window" label and the gap of 10.
    windowRow->setMaximumWidth(360 + 70);
    group.content->addWidget(windowRow, 0, Qt::AlignLeft);
    group.content->addWidget(caption("On the Desktop hangs the charm over your wallpaper and behind your windows."));
    group.content->addWidget(bindSwitch(r, "Launch at login", [&vm] { return vm.launchesAtLogin(); },
                                        [&vm](bool v) { vm.setLaunchesAtLogin(v); }));
    // Shown by refresh only while the model reports a launch-at-login error. refresh reaches this
    // row as the text's parent widget, so the text must stay its direct child.
    auto* warning = new QWidget;
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    const QColor orange(0xf0, 0x8a, 0x24);
    auto* icon = new QLabel;
    icon->setPixmap(symbolIcon("exclamationmark.triangle.fill", orange).pixmap(QSize(12, 12)));
    warningRow->addWidget(icon, 0, Qt::AlignTop);
    auto* warningText = styledLabel(QString(), TextStyle::caption);
    warningText->setFixedColor(orange);
    loginWarning_ = warningText;
    warningRow->addWidget(loginWarning_, 1);
    group.content->addWidget(warning);
    group.content->addWidget(bindSwitch(r, "Auto-hide during full-screen video", [&vm] { return vm.hidesDuringFullscreenVideo(); },
                                        [&vm](bool v) { vm.setHidesDuringFullscreenVideo(v); }));
    group.content->addWidget(caption("Steps out of the way while a film plays full screen, and comes back when it stops."));
    return group.widget;
}

QWidget* AppearancePage::soundAndMotion() {
    Group group("Sound & Motion");
    auto& vm = viewModel_;
    auto& r = refreshers_;
    group.content->addWidget(bindSwitch(r, "Play sound effects", [&vm] { return vm.soundEffectsEnabled(); },
                                        [&vm](bool v) { vm.setSoundEffectsEnabled(v); }));
    // Kept as a member because refresh enables it only while sound effects are on.
    volume_ = bindSlider(r, "Volume", 0, 1, "Quiet", "Loud", [&vm] { return vm.soundVolume(); },
                         [&vm](double v) { vm.setSoundVolume(v); });
    group.content->addWidget(volume_);
    const std::array<Option<MotionPreference>, 3> motions{
        {{MotionPreference::followSystem, "Follow system"}, {MotionPreference::reduced, "Reduced"}, {MotionPreference::full, "Full"}}};
    group.content->addWidget(headed("Motion", bindPicker<MotionPreference>(r, "Motion", motions, 360, [&vm] { return vm.motion(); },
                                                                          [&vm](MotionPreference v) { vm.setMotion(v); })));
    group.content->addWidget(caption("Reduced keeps the charm still until you move it. Follow system uses your desktop's setting."));
    return group.widget;
}

// The switch is bound even while refresh keeps the group hidden, so it already shows the right
// state if the animation is offered later.
QWidget* AppearancePage::startupAnimation() {
    Group group(shippedCharmName());
    auto& vm = viewModel_;
    group.content->addWidget(bindSwitch(refreshers_, "Startup animation", [&vm] { return vm.startupAnimation(); },
                                        [&vm](bool v) { vm.setStartupAnimation(v); }));
    group.content->addWidget(
        caption("When Tovrel starts, " + shippedCharmName() + " drops in on a strand of web. Skipped while motion is reduced."));
    return group.widget;
}

QWidget* AppearancePage::sharing() {
    Group group("Sharing");
    auto& vm = viewModel_;
    group.content->addWidget(bindSwitch(refreshers_, "Drag files onto charms to share with KDE Connect",
                                        [&vm] { return vm.airdropOnDrop(); }, [&vm](bool v) { vm.setAirdropOnDrop(v); }));
    group.content->addWidget(
        caption("Drop any file on a charm to open KDE Connect. When off, dropping an image opens Create instead."));
    return group.widget;
}

QWidget* AppearancePage::aboutYou() {
    Group group("About You");
    nameField_ = new QLineEdit;
    nameField_->setPlaceholderText("Your name");
    nameField_->setAccessibleName("Your name");
    nameField_->setFixedWidth(280);
    nameField_->setMinimumHeight(26);
    nameField_->setTextMargins(6, 0, 6, 0); // the placeholder and the name clear of the edge
    // Waiting for the end of editing gives the model whole names and not one rename per keystroke.
    connect(nameField_, &QLineEdit::editingFinished, this, &AppearancePage::commitName); // Return and leaving the field
    group.content->addWidget(nameField_);
    group.content->addWidget(caption("Tovrel greets you by this name."));
    return group.widget;
}

QWidget* AppearancePage::privacy() {
    Group group("Privacy");
    group.content->addWidget(caption(
        "Tovrel registers this installation with its developer: your nickname, your city, region and country (from your "
        "connection; the address is not kept), your computer's processor and the versions of your desktop and Tovrel, and "
        "when it was first and last used. It also reports crashes and a few choices, like which charm you pick, to help "
        "improve the app. Never the images you import."));
    privacyButton_ = new QPushButton("View Privacy Details");
    privacyButton_->setAccessibleName("View Privacy Details");
    privacyButton_->setFlat(true);
    privacyButton_->setCursor(Qt::PointingHandCursor);
    // The button must exist by now, since tintLink changes its palette.
    tintLink();
    privacyButton_->setStyleSheet("QPushButton { border: none; padding: 2px 0 0 0; text-align: left; }");
    privacyButton_->setEnabled(false); // until the sheet is given
    connect(privacyButton_, &QPushButton::clicked, this, &AppearancePage::showPrivacyDetails);
    group.content->addWidget(privacyButton_, 0, Qt::AlignLeft);
    return group.widget;
}

// May be called again: an empty function disables the button, so it can be clicked only while
// there is a sheet to make.
void AppearancePage::setPrivacyDetails(std::function<QWidget*()> makeSheet) {
    makePrivacySheet_ = std::move(makeSheet);
    privacyButton_->setEnabled(static_cast<bool>(makePrivacySheet_));
}

void AppearancePage::showPrivacyDetails() {
    // Calling an empty std::function would throw.
    if (!makePrivacySheet_) return;
    auto* sheet = new QDialog(this);
    // The dialog is built anew for each opening and deletes itself on closing.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle("Privacy Details");
    sheet->setWindowRole(PrivacyDetails::kWindowRole);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the sheet a child of the dialog, so both are deleted together. The function
    // must therefore return a new widget each time.
    layout->addWidget(makePrivacySheet_());
    sheet->open();
}

void AppearancePage::confirmReset() {
    // One question at a time: while a box is held here, another request does nothing.
    if (resetConfirmation_) return;
    auto* box = new QMessageBox(this);
    box->setWindowTitle("Reset Appearance?");
    box->setText("Reset Appearance?");
    box->setInformativeText("Restore Tovrel's default appearance settings?");
    box->setTextFormat(Qt::PlainText);
    QPushButton* reset = box->addButton("Reset", QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    cancel->setText("Cancel");
    // Cancel answers both Return and Escape, so resetting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Compares the button itself, so Cancel falls through without effect. With the page as
    // context, the connection ends if the page is destroyed first.
    connect(box, &QMessageBox::buttonClicked, this, [this, reset](QAbstractButton* button) {
        if (button == reset) viewModel_.resetAppearance();
    });
    resetConfirmation_ = box;
    // Returns at once and does not wait for the answer, which arrives through the connection
    // above.
    box->open();
}

QMessageBox* AppearancePage::resetConfirmation() const {
    return resetConfirmation_;
}

// Offers the typed name to the model and then makes the field show what the model holds. A refused
// draft gives way to the stored name; an accepted one that was stored in another form, say "Ann"
// for " Ann ", is replaced by that form.
void AppearancePage::commitName() {
    const std::string draft = nameField_->text().toStdString();
    const bool accepted = viewModel_.rename(draft);
    // Returning early leaves a name stored as typed untouched; setText would move the cursor to
    // the end.
    if (accepted && viewModel_.displayName() == draft) return;
    nameField_->setText(QString::fromStdString(viewModel_.displayName()));
}

} // namespace tovrel
