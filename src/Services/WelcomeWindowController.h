#pragma once

#include "Services/LaterServices.h"
#include "Services/WelcomePresenter.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tovrel {

class ApplicationQuit;

// What the welcome card reports; each holds the controller weakly.
struct WelcomeCardActions {
    std::function<bool(const std::string&)> name; // true when the name was taken
    std::function<void()> explore;
    std::function<void()> dismiss;
};

// The welcome panel: built on first presentation with the card the composition root makes,
// kept when closed, replaced by showAgain(). Every close dismisses the welcome, which without
// a name quits the program, except while the program already quits. Main thread only.
class WelcomeWindowController final : public QObject, public WelcomeWindowing {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Welcome to Tovrel";
    static constexpr const char* kRole = "welcome";

    // `makeCard` builds the card with its actions, whether it asks for a name and the name known.
    using CardFactory = std::function<QWidget*(WelcomeCardActions actions, bool asksName, const std::string& knownName)>;

    WelcomeWindowController(WelcomePresenter& presenter, CardFactory makeCard, const ApplicationQuit& quitting);
    ~WelcomeWindowController() override;

    // WelcomeWindowing
    bool isShowing() const override { return presenter_.isPresented(); }
    bool isAwaitingName() const override { return presenter_.isPresented() && presenter_.needsName(); }
    void bringForward() override;
    void showAgain() override;
    void offerIfDue() override;
    ChangeSignal& showingChanged() override { return presenter_.presentedChanged(); }
    void setOnClosed(std::function<void()> onClosed) override { onClosed_ = std::move(onClosed); }

    void present();
    QWidget* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureWindow();
    void windowWillClose();

    WelcomePresenter& presenter_;
    CardFactory makeCard_;
    const ApplicationQuit& quitting_;
    std::unique_ptr<QWidget> window_;
    std::function<void()> onClosed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
