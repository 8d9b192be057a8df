#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace tovrel {

class ReleaseNotesSheet;

// The What's New window: one window made on first showing and kept for the run, holding the
// release notes sheet, whose close button and Escape close it. Main thread only.
class ReleaseNotesWindowController {
public:
    static constexpr const char* kTitle = "What's New in Tovrel";
    static constexpr const char* kRole = "com.tovrel.window.whats-new";

    // `onSupport` opens the support sheet over the window; none: the sheet offers no support.
    explicit ReleaseNotesWindowController(std::function<void(QWidget* opener)> onSupport = nullptr);
    ~ReleaseNotesWindowController();
    ReleaseNotesWindowController(const ReleaseNotesWindowController&) = delete;
    ReleaseNotesWindowController& operator=(const ReleaseNotesWindowController&) = delete;

    // Shows the window: an opening one is centred on the pointer's screen and brought to the
    // front, and placed once more half a second later unless the user has moved it by 40 points
    // or more; one already shown is only raised.
    void showWindow();
    QWidget* window() const { return window_.get(); }
    ReleaseNotesSheet* sheet() const { return sheet_; }

private:
    void ensureWindow();

    std::function<void(QWidget*)> onSupport_;
    std::unique_ptr<QWidget> window_;
    ReleaseNotesSheet* sheet_ = nullptr;
};

} // namespace tovrel
