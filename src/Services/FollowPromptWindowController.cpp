/*
 * Joins the presenter's flag to one lazily built panel. An answer from the content or a close of
 * the panel ends in the presenter, which ignores whichever comes second.
 */
#include "Services/FollowPromptWindowController.h"

#include "Services/PanelWindow.h"

#include <QEvent>
#include <QWidget>

namespace tovrel {

FollowPromptWindowController::FollowPromptWindowController(FollowPromptPresenter& presenter, ContentFactory makeContent)
    : presenter_(presenter), makeContent_(std::move(makeContent)) {}

FollowPromptWindowController::~FollowPromptWindowController() {
    *alive_ = false;
    // The panel is destroyed after this body, along with the members; without the filter its last
    // events no longer reach this object.
    if (window_) window_->removeEventFilter(this);
}

void FollowPromptWindowController::offerIfDue() {
    presenter_.offerIfDue();
    if (presenter_.isPresented()) present();
}

void FollowPromptWindowController::present() {
    ensureWindow();
    PanelWindow::present(window_.get());
}

void FollowPromptWindowController::ensureWindow() {
    if (window_) return;
    std::weak_ptr<bool> alive = alive_;
    auto onAnswer = [this, alive](FollowPromptAnswer answer) {
        if (alive.expired()) return;
        // Answer before closing: the close sends "declined" through eventFilter, and the presenter
        // drops it because the prompt is already hidden.
        presenter_.answer(answer);
        if (window_) window_->close();
    };
    QWidget* content = makeContent_ ? makeContent_(onAnswer) : nullptr;
    if (!content) content = new QWidget;
    window_ = PanelWindow::make(QString::fromUtf8(kTitle), QString::fromUtf8(kRole), content);
    window_->installEventFilter(this);
}

bool FollowPromptWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == window_.get() && event->type() == QEvent::Close)
        presenter_.answer(FollowPromptAnswer::declined);
    // False lets the close go on as usual.
    return false;
}

} // namespace tovrel
