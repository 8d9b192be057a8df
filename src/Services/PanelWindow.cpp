/*
 * Builds the small floating panels and brings them to the front. The caller owns the window from
 * make() and may pass it to present() again after it was closed.
 */
#include "Services/PanelWindow.h"

#include "Services/TitledWindows.h"
#include "Services/WindowCentering.h"

#include <QVBoxLayout>

namespace tovrel::PanelWindow {

std::unique_ptr<QWidget> make(const QString& title, const QString& role, QWidget* content) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(title);
    window->setWindowRole(role);
    TitledWindows::mark(window.get());
    // The unique_ptr owns the window; deletion by Qt on close would leave it dangling.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout makes the window the parent of `content`, which is then deleted with it.
    layout->addWidget(content);
    return window;
}

void present(QWidget* window) {
    // Read before showing, which changes both answers.
    const bool opening = !window->isVisible() && !window->isMinimized();
    if (opening) WindowCentering::centerIfOpening(window);
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
    if (opening) WindowCentering::recenterAfterShowing(window);
}

} // namespace tovrel::PanelWindow
