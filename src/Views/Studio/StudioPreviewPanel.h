/*
 * Declares the preview modes with their ids and texts, and the panel that shows one of them at a
 * time. The modes' order is part of the contract, because the panel converts between a mode and
 * its position in both directions.
 */
#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>
#include <array>
#include <optional>
#include <string>

class QLabel;
class QStackedLayout;

namespace tovrel {

class CharmStudioViewModel;
class CharmView;
class CheckerboardView;
class SegmentedPicker;
class StudioRopePreview;

// The values 0, 1 and 2 serve as picker segment and page number, so reordering them means
// reordering the pages too.
enum class StudioPreviewMode { cutout, charm, onRope };

struct StudioPreviewModes {
    // Must keep the enum's order: a click on segment 2 is looked up as all[2] and has to give
    // onRope.
    static constexpr std::array<StudioPreviewMode, 3> all{StudioPreviewMode::cutout, StudioPreviewMode::charm,
                                                          StudioPreviewMode::onRope};
    static std::string id(StudioPreviewMode mode);
    static std::optional<StudioPreviewMode> fromID(const std::string& id);
    static std::string title(StudioPreviewMode mode);
    static std::string caption(StudioPreviewMode mode);
};

// The middle column: the cut-out on a checkerboard, the charm, or the charm on a small rope.
// The mode is the panel's own; every new panel opens on the charm.
class StudioPreviewPanel : public QWidget {
public:
    explicit StudioPreviewPanel(CharmStudioViewModel& model, QWidget* parent = nullptr);
    StudioPreviewMode mode() const { return mode_; }
    void setMode(StudioPreviewMode mode);
    // Null unless the mode is onRope; a pointer taken from here must not be kept across setMode(),
    // which replaces the rope.
    StudioRopePreview* ropePreview() const { return rope_; }
    CheckerboardView* cutoutStage() const { return cutout_; }
    QWidget* charmStage() const { return charmStage_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRect stageRect() const;

    // Held by reference, so the model has to outlive the panel.
    CharmStudioViewModel& model_;
    StudioPreviewMode mode_ = StudioPreviewMode::charm;
    SegmentedPicker* picker_;
    QWidget* stage_;
    QStackedLayout* stages_;
    CheckerboardView* cutout_;
    QWidget* charmStage_;
    CharmView* charmView_;
    QWidget* ropeStage_;
    StudioRopePreview* rope_ = nullptr;
    QLabel* caption_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
