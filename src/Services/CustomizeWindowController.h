#pragma once

#include "Models/CustomizeNavigation.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>


namespace tovrel {

// What the Customize window needs of the program around it (the composition root).
class CustomizeWindowHost {
public:
    virtual ~CustomizeWindowHost() = default;
    // The welcome panel is presented and still waits for the user's name.
    virtual bool isWelcomeAwaitingName() const = 0;
    virtual void bringWelcomeForward() = 0;
    // Writes the swings counted so far into the settings.
    virtual void saveSwings() = 0;
    // New content for the window, with fresh view models.
    virtual std::unique_ptr<QWidget> makeCustomizeContent(CustomizeNavigation& navigation) = 0;
    // The window closed: artwork of charms that are not on the rope may go.
    virtual void reclaimArtwork() = 0;
};

// The one Customize window: created on first use, kept for the process, emptied of its content
// when closed and filled again when presented. Main thread only.
class CustomizeWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Customize Tovrel";

    explicit CustomizeWindowController(QObject* parent = nullptr);
    ~CustomizeWindowController() override;

    // Set once by the composition root, last; not owned.
    void setHost(CustomizeWindowHost* host) { host_ = host; }

    // Shows the window at `section`: opened and centred on the pointer's screen when closed,
    // restored in place when minimised, brought to the front when open.
    void present(CustomizeSection section);

    CustomizeNavigation& navigation() { return navigation_; }
    // None until the first present().
    QWidget* window() const { return window_.get(); }
    // The window's content while it is shown; none once it was closed.
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ensureWindow();
    void fillWindow();
    void windowWillClose();

    CustomizeWindowHost* host_ = nullptr;
    CustomizeNavigation navigation_;
    std::unique_ptr<QWidget> window_;
    QPointer<QWidget> content_;
};

} // namespace tovrel
