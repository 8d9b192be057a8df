/*
 * Talks to the X server through xcb to shape the overlay window, ask the window manager for its
 * states and answer questions about pointer, compositor and blur. Changes to the window go over
 * Qt's connection and are flushed at the end of each call, without waiting to learn whether the
 * server accepted them. The parameterless queryPointer and hasCompositor use a second, private
 * connection instead. Window ids are the caller's, and nothing about a window is remembered
 * between calls.
 */
#include "Platform/X11Overlay.h"

#include <QGuiApplication>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tovrel::X11Overlay {

namespace {

// Null before the application object exists and when Qt runs on a platform other than X11. Qt owns
// the connection, so it must not be closed here.
xcb_connection_t* connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Takes the first screen of the setup data; `rem` is 0 when the list is empty.
xcb_screen_t* screenOf(xcb_connection_t* c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data : nullptr;
}

// Waits for a round trip on every call and creates the name on the server if it is new. Without a
// reply the answer is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_rectangle_t> rects(const std::vector<IntRect>& list) {
    std::vector<xcb_rectangle_t> result;
    result.reserve(list.size());
    for (const IntRect& r : list) {
        // A negative size would wrap in the unsigned cast below: a width of -1 would become 65535.
        if (r.width <= 0 || r.height <= 0) continue;
        result.push_back({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                          static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)});
    }
    return result;
}

// XFixes expects a client to announce its version before other requests, so this must come before
// any region call. The answer is kept for the last connection asked about and fetched again for a
// different one. Regions need version 2.
bool xfixesReady(xcb_connection_t* c) {
    static xcb_connection_t* checked = nullptr;
    static bool ready = false;
    if (checked != c) {
        checked = c;
        std::unique_ptr<xcb_xfixes_query_version_reply_t, decltype(&std::free)> reply(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr), &std::free);
        ready = reply && reply->major_version >= 2;
    }
    return ready;
}

// Asks the window manager to change up to two states of `window`; a `second` of 0 means there is
// just one.
void sendState(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type, std::uint32_t action,
               xcb_atom_t first, xcb_atom_t second) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = action;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // from an application
    // The event goes to the root window with the substructure masks because that is where a window
    // manager listens for such requests.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// A connection of its own for the questions asked while the rope sleeps: a round trip on Qt's
// wakes Qt's event reader thread as well, which costs a sleeping rope more than the question.
xcb_connection_t* ownConnection() {
    if (!connection()) return nullptr;
    // Opened on the first call that finds Qt on X11, then kept for the life of the process.
    // xcb_connect reports failure through the connection's error state, and a failed connection is
    // not tried again.
    static xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    return own && !xcb_connection_has_error(own) ? own : nullptr;
}

} // namespace

bool isAvailable() {
    return connection() != nullptr;
}

std::optional<Pointer> queryPointer() {
    return queryPointer(ownConnection());
}

std::optional<Pointer> queryPointer(xcb_connection_t* c) {
    xcb_screen_t* screen = c ? screenOf(c) : nullptr;
    if (!screen) return std::nullopt;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr), &std::free);
    if (!reply) return std::nullopt;
    // Buttons 4 and 5 are left out, as X reports wheel steps through them.
    constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return Pointer{{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)},
                   (reply->mask & kButtons) != 0};
}

bool isMapNotify(std::string_view eventType, const void* message) {
    // The type name must match before the cast, since `message` carries no type of its own.
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client and is masked off: 147 becomes 19, which
    // is MapNotify.
    return (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
}

void setInputRegion(std::uint32_t window, const std::vector<IntRect>& rectangles) {
    xcb_connection_t* c = connection();
    if (!c || !xfixesReady(c)) return;
    const std::vector<xcb_rectangle_t> list = rects(rectangles);
    const xcb_xfixes_region_t region = xcb_generate_id(c);
    // An empty list still makes a region, one that covers nothing, so clicks pass through. Passing
    // no region at all would instead restore the default input shape.
    xcb_xfixes_create_region(c, region, static_cast<std::uint32_t>(list.size()), list.data());
    xcb_xfixes_set_window_shape_region(c, window, XCB_SHAPE_SK_INPUT, 0, 0, region);
    // The server has copied the region into the window's shape by now, so freeing it changes
    // nothing there.
    xcb_xfixes_destroy_region(c, region);
    xcb_flush(c);
}

void setBoundingShape(std::uint32_t window, const std::optional<std::vector<IntRect>>& rectangles) {
    xcb_connection_t* c = connection();
    if (!c) return;
    if (!rectangles) {
        // A mask of no pixmap removes the shape. That differs from an empty list, which goes to
        // the other branch and leaves nothing of the window visible.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
    } else {
        const std::vector<xcb_rectangle_t> list = rects(*rectangles);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                             static_cast<std::uint32_t>(list.size()), list.data());
    }
    xcb_flush(c);
}

bool hasCompositor() {
    xcb_connection_t* c = ownConnection();
    // Without a private connection the answer is yes, whereas a missing reply further down counts
    // as no.
    if (!c) return true;
    // Atoms belong to the server, not to a connection, so one lookup serves all later calls.
    static const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0"); // the overlay lives on the default screen
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

bool supportsBlurBehind() {
    xcb_connection_t* c = connection();
    xcb_screen_t* screen = c ? screenOf(c) : nullptr;
    if (!screen) return false;
    // Only look the name up: interning it would make it exist for everyone.
    const char* name = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> blur(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    // If nobody has created the name, no window manager can have listed it.
    if (!blur || blur->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> supported(
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
                               nullptr),
        &std::free);
    // A property that is not set comes back with format 0 and ends here.
    if (!supported || supported->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The length is in bytes and an atom takes four: 400 bytes are 100 atoms. The 4096 in the
    // request counts 32-bit units, so at most 4096 atoms are searched.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, blur->atom) != atoms + count;
}

// Flattens the list: {10, 20, 300, 40} followed by an empty rectangle gives just the four values
// 10, 20, 300, 40.
std::vector<std::uint32_t> blurRegionValues(const std::vector<IntRect>& rectangles) {
    std::vector<std::uint32_t> values;
    values.reserve(rectangles.size() * 4);
    for (const IntRect& r : rectangles) {
        if (r.width <= 0 || r.height <= 0) continue;
        values.insert(values.end(), {static_cast<std::uint32_t>(r.x), static_cast<std::uint32_t>(r.y),
                                     static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height)});
    }
    return values;
}

void setBlurBehindRegion(std::uint32_t window, const std::vector<IntRect>& rectangles) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    static const xcb_atom_t property = atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION");
    std::vector<std::uint32_t> values = blurRegionValues(rectangles);
    // A list holding only empty rectangles ends here as well, because blurRegionValues skips them.
    if (values.empty()) {
        xcb_delete_property(c, window, property);
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    xcb_flush(c);
}

void setPanelStates(std::uint32_t window, bool above, bool below) {
    xcb_connection_t* c = connection();
    xcb_screen_t* screen = c ? screenOf(c) : nullptr;
    if (!screen) return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    constexpr std::uint32_t kRemove = 0, kAdd = 1;
    // Both states are sent each time, so the earlier one is cleared when the overlay changes
    // sides: above without below adds ABOVE and removes BELOW.
    sendState(c, screen->root, window, state, above ? kAdd : kRemove, atom(c, "_NET_WM_STATE_ABOVE"), 0);
    sendState(c, screen->root, window, state, below ? kAdd : kRemove, atom(c, "_NET_WM_STATE_BELOW"), 0);
    sendState(c, screen->root, window, state, kAdd, atom(c, "_NET_WM_STATE_STICKY"), 0);
    sendState(c, screen->root, window, state, kAdd, atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
              atom(c, "_NET_WM_STATE_SKIP_PAGER"));
    xcb_client_message_event_t desktop{};
    desktop.response_type = XCB_CLIENT_MESSAGE;
    desktop.format = 32;
    desktop.window = window;
    desktop.type = atom(c, "_NET_WM_DESKTOP");
    desktop.data.data32[0] = 0xFFFFFFFF; // every workspace
    // Marks the request as coming from an application, as sendState does in its fourth value.
    desktop.data.data32[1] = 1;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&desktop));
    xcb_flush(c);
}

} // namespace tovrel::X11Overlay
