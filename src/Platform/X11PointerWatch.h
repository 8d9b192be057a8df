#pragma once

#include "Platform/X11Overlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace tovrel {

// Tells when the pointer moves or a mouse button goes down anywhere on the X display, from the
// XInput raw events on the root window (2.1 and later deliver them during other programs'
// grabs too, such as a drag from a file manager). The events are selected only while armed, so
// a moving pointer sends nothing while the overlay reads it itself. A connection of its own:
// no other question's reply can take its events off the socket before the notifier sees them.
// Main thread only.
class X11PointerWatch {
public:
    // Unavailable without X11 or without XInput 2.1.
    X11PointerWatch();
    ~X11PointerWatch();
    X11PointerWatch(const X11PointerWatch&) = delete;
    X11PointerWatch& operator=(const X11PointerWatch&) = delete;

    bool isAvailable() const { return connection_ != nullptr; }
    bool isArmed() const { return armed_; }
    // Selects the events; the first that arrives disarms the watch and calls `onActivity` once.
    // A connection that breaks while armed calls it too, so the caller goes back to reading.
    void arm();
    void disarm();
    // Arms the watch and then reads the pointer on the watch's own connection: the reading is
    // where the pointer is when the events start, so while the watch stays armed the pointer is
    // still there with no button pressed since. None when the reading fails.
    std::optional<X11Overlay::Pointer> armAndRead();

    std::function<void()> onActivity;

private:
    void select(bool on);
    void readEvents();
    void close();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint8_t opcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool armed_ = false;
};

} // namespace tovrel
