/*
 * Owns the welcome panel and turns its close event into a dismissal. The card's explore and
 * dismiss actions close the window, so they and a close from outside run through the same
 * eventFilter() and windowWillClose() into the presenter. Callbacks run during a close may destroy
 * the controller, so a QPointer is checked before its members are used again.
 */
#include "Services/WelcomeWindowController.h"

#include "Services/ApplicationQuit.h"
#include "Services/PanelWindow.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace tovrel {

WelcomeWindowController::WelcomeWindowController(WelcomePresenter& presenter, CardFactory makeCard,
                                                 const ApplicationQuit& quitting)
    : presenter_(presenter), makeCard_(std::move(makeCard)), quitting_(quitting) {}

WelcomeWindowController::~WelcomeWindowController() {
    *alive_ = false;
    if (window_) window_->removeEventFilter(this);
}

void WelcomeWindowController::offerIfDue() {
    presenter_.offerIfDue();
    if (presenter_.isPresented()) present();
}

void WelcomeWindowController::showAgain() {
    if (window_) {
        if (window_->isVisible()) window_->close();
        // With the filter off and the pointer released, the old window reports nothing more here
        // while the event loop deletes it, and ensureWindow() builds a new card with the current
        // name.
        window_->removeEventFilter(this);
        window_->hide();
        window_.release()->deleteLater();
    }
    presenter_.setPresented(true);
    present();
}

void WelcomeWindowController::bringForward() {
    if (presenter_.isPresented()) present();
}

void WelcomeWindowController::present() {
    ensureWindow();
    PanelWindow::present(window_.get());
}

void WelcomeWindowController::ensureWindow() {
    if (window_) return;
    // The weak pointer expires when the controller's alive_ is destroyed, so a late card action
    // does nothing instead of using a dangling this.
    std::weak_ptr<bool> alive = alive_;
    WelcomeCardActions actions{
        .name = [this, alive](const std::string& name) { return !alive.expired() && presenter_.giveName(name); },
        .explore =
            [this, alive] {
                if (alive.expired()) return;
                // Closing first: its dismissal then finds the welcome already completed.
                presenter_.complete(AnalyticsEvent::WelcomePath::explore);
                if (window_) window_->close();
                // After a close that dismissed the welcome, the complete() and dismiss() inside
                // this call return early and only the library callback runs.
                presenter_.exploreLibrary();
            },
        .dismiss =
            [this, alive] {
                if (!alive.expired() && window_) window_->close();
            },
    };
    QWidget* card = makeCard_ ? makeCard_(std::move(actions), presenter_.needsName(), presenter_.knownName()) : nullptr;
    if (!card) card = new QWidget;
    window_ = PanelWindow::make(QString::fromUtf8(kTitle), QString::fromUtf8(kRole), card);
    window_->installEventFilter(this);
}

bool WelcomeWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == window_.get() && event->type() == QEvent::Close) {
        // While the program quits the toolkit closes every window: accepted, and nothing more.
        if (quitting_.isQuitting()) return false;
        QPointer<QObject> guard(this);
        windowWillClose();
        if (!guard) return true;
    }
    return false;
}

void WelcomeWindowController::windowWillClose() {
    presenter_.dismiss();
    // Moved out before it runs, so it fires for one close only, and a callback it installs
    // meanwhile is kept for the next.
    auto onClosed = std::move(onClosed_);
    onClosed_ = nullptr;
    QPointer<QObject> guard(this);
    if (onClosed) onClosed();
    if (guard) closed_.notify();
}

} // namespace tovrel
