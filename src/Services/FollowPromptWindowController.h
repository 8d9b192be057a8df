#pragma once

#include "Services/FollowPromptPresenter.h"
#include "Services/LaterServices.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace tovrel {

// The follow prompt's panel: built on first presentation with the content the composition root
// makes, kept when closed. Closing it answers "declined". Main thread only.
class FollowPromptWindowController final : public QObject, public PromptOffering {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Enjoying Tovrel?";
    static constexpr const char* kRole = "follow-prompt";

    // `makeContent` builds the prompt with its answer action.
    using ContentFactory = std::function<QWidget*(std::function<void(FollowPromptAnswer)> onAnswer)>;

    FollowPromptWindowController(FollowPromptPresenter& presenter, ContentFactory makeContent);
    ~FollowPromptWindowController() override;

    void offerIfDue() override;
    void present();
    QWidget* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureWindow();

    FollowPromptPresenter& presenter_;
    ContentFactory makeContent_;
    std::unique_ptr<QWidget> window_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
