/*
 * Shows one window for customizing, built on first use and refilled after a close. A call to
 * present goes through ensureWindow and fillWindow, which puts the host's content, or a blank
 * widget of fixed size, into the layout. The event filter catches the window's close event and
 * leads to windowWillClose, which lets the content go but keeps the window. Whether content_ is
 * null is what tells ensureWindow to fill the window again.
 */
#include "Services/CustomizeWindowController.h"

#include "Platform/FreedMemory.h"
#include "Services/TitledWindows.h"
#include "Services/WindowCentering.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace tovrel {

namespace {
// The window's size when there is no Customize content to size it (no host).
constexpr QSize emptyContentSize(720, 520);
} // namespace

CustomizeWindowController::CustomizeWindowController(QObject* parent) : QObject(parent) {}

CustomizeWindowController::~CustomizeWindowController() {
    // window_ is destroyed only after this body, so events it gets while going down no longer
    // reach eventFilter.
    if (window_) window_->removeEventFilter(this);
}

void CustomizeWindowController::present(CustomizeSection section) {
    if (host_ && host_->isWelcomeAwaitingName()) {
        host_->bringWelcomeForward();
        return;
    }
    // Set before ensureWindow, so new content is built from a navigation that already names the
    // section.
    navigation_.setSection(section);
    if (host_) host_->saveSwings();
    const bool wasVisible = window_ && window_->isVisible();
    QWidget* window = ensureWindow();
    const bool opening = !wasVisible && !window->isMinimized();
    if (window->isMinimized()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    } else if (opening) {
        WindowCentering::center(window);
        window->show();
        window->raise();
        window->activateWindow();
        WindowCentering::recenterAfterShowing(window);
    } else {
        window->raise();
        window->activateWindow();
    }
}

QWidget* CustomizeWindowController::ensureWindow() {
    if (window_) {
        if (!content_) fillWindow();
        return window_.get();
    }
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window_->setWindowTitle(QString::fromUtf8(kTitle));
    window_->setWindowRole(QStringLiteral("customize"));
    TitledWindows::mark(window_.get());
    // window_ owns the widget; if closing deleted it too, the pointer would dangle.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Not resizable: the window takes the size its content prefers.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    window_->installEventFilter(this);
    fillWindow();
    return window_.get();
}

void CustomizeWindowController::fillWindow() {
    std::unique_ptr<QWidget> content = host_ ? host_->makeCustomizeContent(navigation_) : nullptr;
    if (!content) {
        content = std::make_unique<QWidget>();
        content->setFixedSize(emptyContentSize);
    }
    // The layout hands the widget to the window as its child, so content_ only observes it.
    content_ = content.get();
    window_->layout()->addWidget(content.release());
}

bool CustomizeWindowController::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes the event on, so the window still closes.
    if (watched == window_.get() && event->type() == QEvent::Close && event->isAccepted()) windowWillClose();
    return false;
}

// The giveBack call waits on a zero timer because destroyed is emitted during destruction, before
// the widget's own memory is freed.
void CustomizeWindowController::windowWillClose() {
    // The whole view tree and its models go; the window and the navigation stay.
    if (content_) {
        // Deletion waits for the event loop; until then a hidden widget takes no room in the
        // layout.
        content_->hide();
        // Its thumbnails and pictures are freed with it: once it is gone, their pages go back.
        QObject::connect(content_, &QObject::destroyed, qApp,
                         [] { QTimer::singleShot(0, qApp, [] { FreedMemory::giveBack(); }); });
        content_->deleteLater();
        // Cleared by hand: the QPointer would stay set until the deferred deletion, and a quick
        // present would reuse the dying content.
        content_ = nullptr;
    }
    if (host_) host_->reclaimArtwork();
}

} // namespace tovrel
