/*
 * Builds the studio's widget tree and keeps it in step with the model. The constructor lays out
 * header, working area and status bar from top to bottom, then subscribes to the model's change
 * signal; each notification comes back through refresh(), which reads the model again and picks
 * the page and the state of the saved card. Dropped files go to the context, whose answer decides
 * whether the drop counts as taken.
 */
#include "Views/Studio/CharmStudioView.h"

#include "Views/Customize/Hairline.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioDropZone.h"
#include "Views/Studio/StudioHeader.h"
#include "Views/Studio/StudioPreviewPanel.h"
#include "Views/Studio/StudioPropertiesPanel.h"
#include "Views/Studio/StudioSavedOverlay.h"
#include "Views/Studio/StudioSourcePanel.h"
#include "Views/Studio/StudioStatusBar.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovrel {

CharmStudioView::CharmStudioView(StudioContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setAcceptDrops(true);
    setMinimumSize(684, 540);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new StudioHeader(context_, this);
    column->addWidget(header_);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    workingArea_ = new QWidget(this);
    auto* workingLayout = new QVBoxLayout(workingArea_);
    workingLayout->setContentsMargins(0, 0, 0, 0);
    working_ = new QStackedWidget(workingArea_);
    workingLayout->addWidget(working_);
    dropZone_ = new StudioDropZone(context_, working_);
    working_->addWidget(dropZone_);
    panels_ = new QWidget(working_);
    auto* row = new QHBoxLayout(panels_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    source_ = new StudioSourcePanel(context_.model, panels_);
    preview_ = new StudioPreviewPanel(context_.model, panels_);
    properties_ = new StudioPropertiesPanel(context_.model, panels_);
    row->addWidget(source_);
    row->addWidget(new Hairline(Qt::Vertical, panels_));
    // The stretch of 1 gives the preview the spare width, while the side panels and the hairlines
    // have a stretch of 0.
    row->addWidget(preview_, 1);
    row->addWidget(new Hairline(Qt::Vertical, panels_));
    row->addWidget(properties_);
    working_->addWidget(panels_);
    column->addWidget(workingArea_, 1);

    column->addWidget(new Hairline(Qt::Horizontal, this));
    status_ = new StudioStatusBar(context_.model, this);
    column->addWidget(status_);

    // The overlay is a child of the view but sits in no layout, so refresh() and resizeEvent()
    // must set its geometry by hand.
    overlay_ = new StudioSavedOverlay(context_.model, this);
    overlay_->hide();

    // Subscribing comes last because refresh() uses the pages and the overlay. The first refresh
    // is called by hand, since the model may already hold a picture when the view is built.
    subscription_ = context_.model.changed().subscribe([this] { refresh(); });
    refresh();
}

void CharmStudioView::refresh() {
    const CharmStudioViewModel& model = context_.model;
    // The choice hangs on the source picture, not on the stage: while a second picture loads, the
    // model keeps the first one and the panels stay up. The cast gives both arms of the
    // conditional one pointer type.
    working_->setCurrentWidget(model.hasImage() ? panels_ : static_cast<QWidget*>(dropZone_));
    const bool saved = model.stage() == CharmStudioViewModel::Stage::saved;
    if (saved) {
        overlay_->refresh();
        overlay_->setGeometry(rect());
        overlay_->raise();
    }
    if (saved != overlay_->isVisible()) {
        overlay_->setVisible(saved);
        if (saved) overlay_->setFocus();
    }
}

void CharmStudioView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}

// Qt delivers a drop only where the drag was accepted. Anything with URLs is accepted here;
// whether one of them can be opened is settled in dropEvent().
void CharmStudioView::dragEnterEvent(QDragEnterEvent* event) {
    // No highlight: the studio takes the drop wherever it lands.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CharmStudioView::dropEvent(QDropEvent* event) {
    if (context_.openFirstSupported(event->mimeData()->urls())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace tovrel
