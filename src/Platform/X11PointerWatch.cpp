/*
 * Turns raw pointer motion and button presses on the root window into one callback. The
 * constructor leaves the connection null unless every check passes, and a null connection makes
 * arming, disarming and reading do nothing. While armed, a socket notifier leads to readEvents,
 * which drains the queue and disarms before it calls onActivity, so the callback may arm the watch
 * again.
 */
#include "Platform/X11PointerWatch.h"

#include "Platform/X11Overlay.h"

#include <QSocketNotifier>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace tovrel {

X11PointerWatch::X11PointerWatch() {
    if (!X11Overlay::isAvailable()) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return;
    }
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        extension && extension->present ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)
                                        : nullptr,
        &std::free);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Before 2.1 a grab keeps raw events from root listeners, so a drag would go unseen.
    if (!version || !screens.rem || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 1)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = screens.data->root;
    opcode_ = extension->major_opcode;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
}

X11PointerWatch::~X11PointerWatch() {
    close();
}

void X11PointerWatch::close() {
    // The notifier watches the connection's descriptor, so it goes before the disconnect closes
    // that descriptor.
    notifier_.reset();
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
}

void X11PointerWatch::select(bool on) {
    // The request reads the mask words straight after the header, so bits must follow head; the 1
    // counts those 32-bit words. A zero word ends the selection.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           on ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    xcb_input_xi_select_events(connection_, root_, 1, &mask.head);
    xcb_flush(connection_);
}

void X11PointerWatch::arm() {
    if (!connection_ || armed_) return;
    armed_ = true;
    select(true);
}

void X11PointerWatch::disarm() {
    if (!connection_ || !armed_) return;
    armed_ = false;
    select(false);
}

std::optional<X11Overlay::Pointer> X11PointerWatch::armAndRead() {
    if (!connection_) return std::nullopt;
    arm();
    const std::optional<X11Overlay::Pointer> pointer = X11Overlay::queryPointer(connection_);
    // Waiting for the reply may have taken events off the socket, which the notifier never sees.
    readEvents();
    return pointer;
}

void X11PointerWatch::readEvents() {
    bool activity = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The 0x7f drops the bit that marks events sent by other clients.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
            reinterpret_cast<xcb_ge_generic_event_t*>(event)->extension == opcode_)
            activity = true;
        std::free(event);
    }
    // Polling returns null both for an empty queue and for a broken connection, so the two are
    // told apart here.
    if (xcb_connection_has_error(connection_)) {
        // A broken connection would make the notifier fire for ever.
        close();
        activity = true;
    }
    // Events still in flight after a disarm mean nothing.
    if (!activity || !armed_) return;
    if (connection_) disarm();
    // Still needed when close() ran above, since disarm() is then skipped.
    armed_ = false;
    if (onActivity) onActivity();
}

} // namespace tovrel
