/*
 * Shows one of three pages under a segmented picker, with a caption below. setMode() is the path
 * for a switch from the picker as well as from code: it moves picker, caption and page together,
 * then calls refresh(), which also runs on model changes and hands the current pictures to the
 * views. The cut-out and charm pages keep their views for the panel's life, while the rope is made
 * anew on each switch to its page and dropped on the next switch.
 */
#include "Views/Studio/StudioPreviewPanel.h"

#include "Views/Customize/SegmentedPicker.h"
#include "Views/Overlay/CharmView.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"
#include "Views/Studio/StudioPreviewWidgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tovrel {

namespace {

// A flat dark stage holding one child with a padding.
class DarkStage : public QWidget {
public:
    explicit DarkStage(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The clip has to come before the fill, or the square corners of the fill would cover the
        // stage's rounded border.
        clipToPreviewStage(painter, this);
        painter.fillRect(rect(), QColor(kStageGrey, kStageGrey, kStageGrey));
    }
};

} // namespace

std::string StudioPreviewModes::id(StudioPreviewMode mode) {
    switch (mode) {
    case StudioPreviewMode::cutout: return "cutout";
    case StudioPreviewMode::charm: return "charm";
    case StudioPreviewMode::onRope: return "onRope";
    }
    // Reached only by a value outside the enum, which gets an empty string.
    return {};
}

// The inverse of id(), found by searching the modes, so a mode added to both `all` and id() is
// recognised without a change here. The match is exact: "charm" gives the charm mode, "Charm"
// gives none.
std::optional<StudioPreviewMode> StudioPreviewModes::fromID(const std::string& id) {
    for (StudioPreviewMode mode : all)
        if (StudioPreviewModes::id(mode) == id) return mode;
    return std::nullopt;
}

std::string StudioPreviewModes::title(StudioPreviewMode mode) {
    switch (mode) {
    case StudioPreviewMode::cutout: return "Cut-out";
    case StudioPreviewMode::charm: return "Charm";
    case StudioPreviewMode::onRope: return "On the Rope";
    }
    return {};
}

std::string StudioPreviewModes::caption(StudioPreviewMode mode) {
    switch (mode) {
    case StudioPreviewMode::cutout: return "Check the edges of the cut-out.";
    case StudioPreviewMode::charm: return "The charm as the rope will draw it.";
    case StudioPreviewMode::onRope: return "Push it to see how its weight swings.";
    }
    return {};
}

StudioPreviewPanel::StudioPreviewPanel(CharmStudioViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    QStringList titles;
    for (StudioPreviewMode mode : StudioPreviewModes::all) titles << QString::fromStdString(StudioPreviewModes::title(mode));
    picker_ = new SegmentedPicker("Which preview to show", titles, 320, [this](int index) {
        // The index is not range-checked, so the picker must have exactly one segment for each
        // entry of `all`, in the same order.
        setMode(StudioPreviewModes::all[static_cast<std::size_t>(index)]);
    });
    layout->addWidget(picker_, 0, Qt::AlignHCenter);

    stage_ = new QWidget(this);
    // Marks the stage with its corner radius, which the pages look up when they clip their own
    // painting.
    markPreviewStage(stage_, 12);
    stages_ = new QStackedLayout(stage_);
    // One pixel stays free on each side because the border is painted by the panel, underneath its
    // children; a page reaching the edge would hide it.
    stages_->setContentsMargins(1, 1, 1, 1);
    cutout_ = new CheckerboardView(8);
    cutout_->setAccessibleName("Cut-out preview");
    // Pages must be added in the order of the enum, since setMode() uses the mode's number as the
    // page index: 0 cut-out, 1 charm, 2 rope.
    stages_->addWidget(cutout_);
    charmStage_ = new DarkStage;
    auto* charmLayout = new QVBoxLayout(charmStage_);
    charmLayout->setContentsMargins(10, 10, 10, 10);
    charmView_ = new CharmView(nullptr, 0.9);
    charmView_->setAccessibleName("Charm preview");
    charmView_->setDarkAppearance(true);
    charmLayout->addWidget(charmView_);
    stages_->addWidget(charmStage_);
    ropeStage_ = new DarkStage;
    auto* ropeLayout = new QVBoxLayout(ropeStage_);
    ropeLayout->setContentsMargins(0, 0, 0, 0);
    stages_->addWidget(ropeStage_);
    layout->addWidget(stage_, 1);

    caption_ = StudioLabels::make({}, CustomizeTheme::TextStyle::caption, StudioLabels::Tone::secondary);
    layout->addWidget(caption_, 0, Qt::AlignHCenter);
    setMinimumWidth(300);

    subscription_ = model_.changed().subscribe([this] { refresh(); });
    // Comes last because it uses the picker, the caption and the stack, and through refresh() the
    // cut-out and charm views.
    setMode(StudioPreviewMode::charm);
}

// Setting the mode that is already shown is not a no-op: on the rope page it replaces the rope and
// starts the swing again.
void StudioPreviewPanel::setMode(StudioPreviewMode mode) {
    mode_ = mode;
    picker_->setCurrentIndex(static_cast<int>(mode));
    caption_->setText(QString::fromStdString(StudioPreviewModes::caption(mode)));
    // Each showing of the rope stage makes a new rope, which swings in afresh.
    if (rope_) {
        // The old rope is destroyed when control returns to the event loop; clearing the pointer
        // now keeps refresh() from updating it in the meantime.
        rope_->deleteLater();
        rope_ = nullptr;
    }
    if (mode == StudioPreviewMode::onRope) {
        // Made from the model's present charm and put on its page before the page is turned to, so
        // the page already holds the rope when it comes up.
        rope_ = new StudioRopePreview(model_.previewCharm(), model_.reducesMotion(), ropeStage_);
        ropeStage_->layout()->addWidget(rope_);
    }
    stages_->setCurrentIndex(static_cast<int>(mode));
    refresh();
}

void StudioPreviewPanel::refresh() {
    cutout_->setImage(model_.isolated());
    const auto charm = model_.previewCharm();
    charmView_->setCharm(charm);
    // Without a charm the view is hidden and only the dark stage remains.
    charmView_->setVisible(static_cast<bool>(charm));
    // Null on the other two pages, which then need no rope updates.
    if (rope_) {
        rope_->setCharm(charm);
        rope_->setReducesMotion(model_.reducesMotion());
    }
}

// The stage is a direct child of the panel, so its geometry is already in the coordinates
// paintEvent() draws in.
QRect StudioPreviewPanel::stageRect() const { return stage_->geometry(); }

void StudioPreviewPanel::paintEvent(QPaintEvent*) {
    // The stage's rounded border, drawn inside its edge; the corners outside it take the panel's colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a pen of width 1 within the edge pixels: with the stage at x =
    // 14 the line runs along 14.5 and covers 14 to 15.
    const QRectF border = QRectF(stageRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(CustomizeTheme::quaternary(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(border, 12, 12);
}

} // namespace tovrel
