#pragma once

#include "Utilities/ChangeSignal.h"
#include "Views/Studio/StudioContext.h"

#include <QWidget>

class QStackedWidget;

namespace tovrel {

class StudioDropZone;
class StudioHeader;
class StudioPreviewPanel;
class StudioPropertiesPanel;
class StudioSavedOverlay;
class StudioSourcePanel;
class StudioStatusBar;

// The studio's working view: header, the three panels (or the drop zone while no picture is
// open), status bar, and the saved card over all of it. It takes dropped pictures anywhere.
class CharmStudioView : public QWidget {
public:
    explicit CharmStudioView(StudioContext context, QWidget* parent = nullptr);

    StudioHeader* header() const { return header_; }
    StudioDropZone* dropZone() const { return dropZone_; }
    StudioSourcePanel* sourcePanel() const { return source_; }
    StudioPreviewPanel* previewPanel() const { return preview_; }
    StudioPropertiesPanel* propertiesPanel() const { return properties_; }
    StudioStatusBar* statusBar() const { return status_; }
    StudioSavedOverlay* savedOverlay() const { return overlay_; }
    const StudioContext& context() const { return context_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    StudioContext context_;
    StudioHeader* header_;
    QStackedWidget* working_;
    QWidget* panels_;
    QWidget* workingArea_;
    StudioDropZone* dropZone_;
    StudioSourcePanel* source_;
    StudioPreviewPanel* preview_;
    StudioPropertiesPanel* properties_;
    StudioStatusBar* status_;
    StudioSavedOverlay* overlay_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
