#pragma once

#include "Models/WindowMode.h"
#include "Views/Overlay/OverlayRootView.h"

#include <QWidget>
#include <functional>

namespace tovrel {

// The overlay's window: frameless, translucent, never focused, out of the task bar and pager,
// on every workspace, kept above the other windows or just above the desktop. Its input region
// decides which clicks it takes (the controller sets it every frame).
class OverlayPanel : public QWidget {
public:
    static constexpr const char* kIdentifier = "com.tovrel.window.overlay";

    OverlayPanel(WindowMode level, OverlayViewModel& viewModel, OverlayServices& services,
                 std::optional<CharmMenuActions> menu);

    OverlayRootView& rootView() { return *rootView_; }
    WindowMode level() const { return level_; }
    // Changes the window level at once, through the window manager.
    void setLevel(WindowMode level);
    // Sends the window manager states again (they are also sent once the panel is mapped).
    void applyStates();
    std::uint32_t windowID() const;
    // Runs once the window is mapped (the platform may have reset its shapes by then).
    std::function<void()> onMapped;

protected:
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowMode level_;
    OverlayRootView* rootView_;
    bool statesSentAfterMapping_ = false;
};

} // namespace tovrel
