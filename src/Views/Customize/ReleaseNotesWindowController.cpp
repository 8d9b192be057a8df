/*
 * Builds a single top-level window around a ReleaseNotesSheet at the first showing and reuses it
 * for later ones. showWindow first makes sure the window exists, then notes whether this showing
 * is an opening, and only an opening is centred, raised and activated. Closing merely hides the
 * window, so the same sheet comes back.
 */
#include "Views/Customize/ReleaseNotesWindowController.h"

#include "Services/TitledWindows.h"
#include "Services/WindowCentering.h"
#include "Views/Customize/ReleaseNotesSheet.h"

#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tovrel {

ReleaseNotesWindowController::ReleaseNotesWindowController(std::function<void(QWidget*)> onSupport)
    : onSupport_(std::move(onSupport)) {}

ReleaseNotesWindowController::~ReleaseNotesWindowController() = default;

void ReleaseNotesWindowController::ensureWindow() {
    if (window_) return;
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint);
    window_->setWindowTitle(QString::fromUtf8(kTitle));
    window_->setWindowRole(QString::fromUtf8(kRole));
    // window_ owns the widget, so a close must hide it; deletion on close would leave the pointer
    // dangling.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    TitledWindows::mark(window_.get()); // no update installs on its own while it is read
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* window = window_.get();
    sheet_ = new ReleaseNotesSheet([window] { window->close(); }, onSupport_);
    layout->addWidget(sheet_);
}

void ReleaseNotesWindowController::showWindow() {
    ensureWindow();
    QWidget* window = window_.get();
    // Read before showing, which changes the answer. A minimized window counts as open and is
    // restored without centring.
    const bool opening = !window->isVisible() && !window->isMinimized();
    if (opening) WindowCentering::center(window);
    if (window->isMinimized()) window->showNormal();
    else window->show();
    if (!opening) return;
    WindowCentering::recenterAfterShowing(window);
    window->raise();
    window->activateWindow();
    // Only vertical movement is compared: from 500, a later 539 is centred again and 540 is left
    // alone.
    const int midpoint = window->frameGeometry().center().y();
    QTimer::singleShot(500, window, [window, midpoint] {
        // A window the user has already dragged away stays where it is.
        if (std::abs(window->frameGeometry().center().y() - midpoint) < 40) WindowCentering::recenterAfterShowing(window);
    });
}

} // namespace tovrel
