/*
 * Listens on Qt's X connection for property changes of the root window and passes the two that
 * matter on to a change signal. The constructor looks up the atoms, widens the event mask and
 * installs the filter; the filter then only schedules a deferred notification. A root of 0 means
 * that nothing was installed.
 */
#include "Platform/X11WorkspaceEvents.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tovrel {

namespace {

// Waits for the server's answer. A failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

// The deferred action uses changes_, which is declared before notify_ and so outlives it.
X11WorkspaceEvents::X11WorkspaceEvents(const Deferral& deferral) : notify_(deferral([this] { changes_.notify(); })) {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return;
    root_ = screen->root;
    activeWindow_ = atom(connection, "_NET_ACTIVE_WINDOW");
    currentDesktop_ = atom(connection, "_NET_CURRENT_DESKTOP");
    // Keep the events Qt already asked for on the root window, and add property changes.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr);
    // Setting a mask replaces this client's previous one as a whole, so writing the new bit alone
    // would cut Qt off from its root events.
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    app->installNativeEventFilter(this);
}

X11WorkspaceEvents::~X11WorkspaceEvents() {
    if (root_ != 0 && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool X11WorkspaceEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window == root_ && (property->atom == activeWindow_ || property->atom == currentDesktop_)) {
        notify_->schedule();
    }
    // False lets Qt go on to handle the event itself.
    return false;
}

} // namespace tovrel
