#pragma once

#include "Utilities/ChangeSignal.h"
#include "Utilities/ObservationStream.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

namespace tovrel {

// Tells when the active window or the current workspace changes (the root window's
// _NET_ACTIVE_WINDOW and _NET_CURRENT_DESKTOP), from the events of Qt's own X connection;
// changes before the next turn of the main loop count as one. Nothing happens off X11.
class X11WorkspaceEvents final : public QAbstractNativeEventFilter {
public:
    explicit X11WorkspaceEvents(const Deferral& deferral = mainLoopDeferral());
    ~X11WorkspaceEvents() override;
    X11WorkspaceEvents(const X11WorkspaceEvents&) = delete;
    X11WorkspaceEvents& operator=(const X11WorkspaceEvents&) = delete;

    ChangeSignal& changes() { return changes_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t root_ = 0;
    std::uint32_t activeWindow_ = 0;
    std::uint32_t currentDesktop_ = 0;
    ChangeSignal changes_;
    std::unique_ptr<DeferredAction> notify_;
};

} // namespace tovrel
