#pragma once

#include "Models/RopeStyle.h"
#include "Platform/DesktopSettings.h"
#include "Platform/MonotonicClock.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QAbstractButton;
class QStackedWidget;

namespace tovrel {

class AboutHero;
class TovrelPrimaryButton;

// A one-line field that keeps at most `limit` user-perceived characters, however the text came in.
class NameField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr std::size_t limit = 40;
    explicit NameField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Return is the field's own: it never reaches the card as well.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cut();
};

// The welcome panel's content: the swinging hero with the user's charm, then the name prompt,
// or the greeting with the way to the Library, support and "Start Using Tovrel".
class WelcomeCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        CharmRef charm;
        bool asksName = true;
        std::string knownName;
        RopeStyle ropeStyle = RopeStyle::spiderThread;
        std::function<bool(const std::string&)> onName;
        std::function<void()> onExplore;
        std::function<void()> onDismiss;
        std::function<void(QWidget* opener)> onSupport; // none: no support button
    };

    WelcomeCard(Inputs inputs, const MonotonicClock& clock, DesktopSettings* desktop, QWidget* parent = nullptr);

    bool isAskingName() const;
    NameField* nameField() const { return field_; }
    QAbstractButton* continueButton() const;
    QLabel* greetingTitle() const { return greetingTitle_; }
    AboutHero* hero() const { return hero_; }
    void submitName();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makePrompt();
    QWidget* makeGreeting();
    void showGreeting();
    std::string trimmedName() const;

    Inputs inputs_;
    DesktopSettings* desktop_;
    AboutHero* hero_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    NameField* field_ = nullptr;
    TovrelPrimaryButton* continue_ = nullptr;
    QLabel* greetingTitle_ = nullptr;
    bool askingName_ = true;
};

} // namespace tovrel
