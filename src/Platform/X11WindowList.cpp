/*
 * Reads the window manager's stacking list and describes each window that can be seen on the
 * current desktop. The connection is opened once, with its atoms looked up then, and windows()
 * uses it for a fresh snapshot per call. Requests go out in batches before their replies are
 * collected, so the cost hardly grows with the number of windows. A window can vanish between the
 * list and the answers, and is then skipped.
 */
#include "Platform/X11WindowList.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tovrel {

namespace {

// Owns a reply that xcb allocated with malloc. Null is allowed and is what a failed request gives,
// so test the value before using the arrow.
template <class T> struct Freed {
    T* value;
    explicit Freed(T* v) : value(v) {}
    ~Freed() { std::free(value); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// These values index both kAtomNames and Connection::atoms. A new entry goes before atomCount,
// with its name at the same place in kAtomNames.
enum Atom : std::size_t {
    clientListStacking,
    currentDesktop,
    wmDesktop,
    wmState,
    stateHidden,
    stateSticky,
    stateAbove,
    stateBelow,
    stateFullscreen,
    wmWindowType,
    typeNormal,
    typeDialog,
    typeUtility,
    typeToolbar,
    typeMenu,
    typeSplash,
    typeDock,
    typeDesktop,
    typeNotification,
    wmPid,
    frameExtents,
    windowOpacity,
    atomCount
};

// In the order of Atom. A name too few still compiles and leaves an empty string at the end.
constexpr std::array<std::string_view, atomCount> kAtomNames = {
    "_NET_CLIENT_LIST_STACKING", "_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_PID", "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_OPACITY"};

// The _NET_WM_DESKTOP value of a window shown on all desktops.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

// The 32-bit values of a property reply.
std::vector<std::uint32_t> values(xcb_get_property_reply_t* reply) {
    // An absent property comes back with format 0, so it gives an empty list just as a failed
    // request does.
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes make 3 values.
    const int count = xcb_get_property_value_length(reply) / 4;
    return {data, data + count};
}

} // namespace

struct X11WindowList::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, atomCount> atoms{};

    Connection() {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even on failure, which the destructor still has to
        // release. The root stays unset, so isUsable() is false.
        if (xcb_connection_has_error(connection)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen that the display string names; each step lowers rem, which reaches 0
        // when there is no such screen.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) return;
        root = it.data->root;
        // All 22 requests are sent before the first reply is awaited, which takes about one round
        // trip instead of 22.
        std::array<xcb_intern_atom_cookie_t, atomCount> cookies{};
        for (std::size_t i = 0; i < atomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                         kAtomNames[i].data());
        for (std::size_t i = 0; i < atomCount; ++i) {
            Freed reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }
    ~Connection() {
        if (connection) xcb_disconnect(connection);
    }

    bool isUsable() const { return connection && !xcb_connection_has_error(connection) && root != XCB_WINDOW_NONE; }

    // The length counts 32-bit units, so the default reads at most 1024 values and leaves out any
    // after them.
    xcb_get_property_cookie_t property(xcb_window_t window, Atom name, std::uint32_t length = 1024) {
        return xcb_get_property(connection, 0, window, atoms[name], XCB_GET_PROPERTY_TYPE_ANY, 0, length);
    }

    // The first listed type found in the table wins: an unknown type followed by dialog gives
    // dialog, and an unknown one alone gives other.
    ScreenWindowType typeOf(const std::vector<std::uint32_t>& types) const {
        static constexpr std::array<std::pair<Atom, ScreenWindowType>, 9> kTypes = {{
            {typeNormal, ScreenWindowType::normal}, {typeDialog, ScreenWindowType::dialog},
            {typeUtility, ScreenWindowType::utility}, {typeToolbar, ScreenWindowType::toolbar},
            {typeMenu, ScreenWindowType::menu}, {typeSplash, ScreenWindowType::splash},
            {typeDock, ScreenWindowType::dock}, {typeDesktop, ScreenWindowType::desktop},
            {typeNotification, ScreenWindowType::notification},
        }};
        for (std::uint32_t type : types)
            for (const auto& [atom, kind] : kTypes)
                if (atoms[atom] == type) return kind;
        // Without a type, a window with a parent is a dialog by the standard; plainly normal here.
        return types.empty() ? ScreenWindowType::normal : ScreenWindowType::other;
    }
};

X11WindowList::X11WindowList(ToLogical toLogical)
    : connection_(std::make_unique<Connection>()), toLogical_(std::move(toLogical)) {}
// Defined here because the unique_ptr needs the complete Connection to delete it.
X11WindowList::~X11WindowList() = default;

// The result keeps the order of the stacking property, bottom window first.
std::vector<ScreenWindow> X11WindowList::windows() {
    Connection& c = *connection_;
    if (!c.isUsable()) return {};
    xcb_connection_t* x = c.connection;

    const auto stackCookie = c.property(c.root, clientListStacking, 4096);
    const auto desktopCookie = c.property(c.root, currentDesktop);
    Freed stackReply(xcb_get_property_reply(x, stackCookie, nullptr));
    Freed desktopReply(xcb_get_property_reply(x, desktopCookie, nullptr));
    const std::vector<std::uint32_t> stack = values(stackReply.value);
    const std::vector<std::uint32_t> desktopValue = values(desktopReply.value);
    // Without a current desktop to compare with, no window is left out for being on another one.
    const bool knowsDesktop = !desktopValue.empty();
    const std::uint32_t current = knowsDesktop ? desktopValue.front() : 0;

    // Every question for every window first, then the answers: one round trip for the lot.
    struct Questions {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t desktop, state, type, pid, extents, opacity;
    };
    std::vector<Questions> questions;
    questions.reserve(stack.size());
    // Nine requests per window, none waited for. The position is asked for by translating the
    // window's own corner to the root, because its geometry is relative to its parent, often a
    // frame of the window manager.
    for (std::uint32_t window : stack) {
        questions.push_back({xcb_get_window_attributes(x, window), xcb_get_geometry(x, window),
                             xcb_translate_coordinates(x, window, c.root, 0, 0), c.property(window, wmDesktop),
                             c.property(window, wmState), c.property(window, wmWindowType),
                             c.property(window, wmPid), c.property(window, frameExtents),
                             c.property(window, windowOpacity)});
    }

    std::vector<ScreenWindow> result;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const Questions& q = questions[i];
        // All nine replies are taken before any check can skip the window; one left uncollected
        // would stay queued in the connection.
        Freed attributes(xcb_get_window_attributes_reply(x, q.attributes, nullptr));
        Freed geometry(xcb_get_geometry_reply(x, q.geometry, nullptr));
        Freed position(xcb_translate_coordinates_reply(x, q.position, nullptr));
        Freed desktop(xcb_get_property_reply(x, q.desktop, nullptr));
        Freed state(xcb_get_property_reply(x, q.state, nullptr));
        Freed type(xcb_get_property_reply(x, q.type, nullptr));
        Freed pid(xcb_get_property_reply(x, q.pid, nullptr));
        Freed extents(xcb_get_property_reply(x, q.extents, nullptr));
        Freed opacity(xcb_get_property_reply(x, q.opacity, nullptr));
        if (!attributes || !geometry || !position) continue; // gone in the meantime
        // Viewable means that the window and all its ancestors are mapped.
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;

        const std::vector<std::uint32_t> states = values(state.value);
        const auto has = [&](Atom atom) {
            return std::find(states.begin(), states.end(), c.atoms[atom]) != states.end();
        };
        if (has(stateHidden)) continue;
        const std::vector<std::uint32_t> onDesktop = values(desktop.value);
        const bool sticky = has(stateSticky) || (!onDesktop.empty() && onDesktop.front() == kAllDesktops);
        // A window that names no desktop is kept.
        if (!sticky && knowsDesktop && !onDesktop.empty() && onDesktop.front() != current) continue;

        ScreenWindow window;
        window.id = stack[i];
        if (const auto owner = values(pid.value); !owner.empty()) window.pid = owner.front();
        const std::vector<std::uint32_t> frame = values(extents.value);
        // The extents come as left, right, top, bottom; any other count is taken as no frame. A
        // client of 800 by 600 at 100, 130 with extents 1, 1, 30, 1 gets a frame of 802 by 631 at
        // 99, 100.
        const double left = frame.size() == 4 ? frame[0] : 0, right = frame.size() == 4 ? frame[1] : 0;
        const double top = frame.size() == 4 ? frame[2] : 0, bottom = frame.size() == 4 ? frame[3] : 0;
        window.frame = {position->dst_x - left, position->dst_y - top, geometry->width + left + right,
                        geometry->height + top + bottom};
        // Converted only after the extents are added, as those are in device pixels too.
        if (toLogical_) window.frame = toLogical_(window.frame);
        window.type = c.typeOf(values(type.value));
        window.isAbove = has(stateAbove);
        window.isBelow = has(stateBelow);
        window.isFullscreen = has(stateFullscreen);
        // The property spans the whole 32-bit range: 0xFFFFFFFF gives 1.0 and 0x80000000 about
        // 0.5. Without it the window keeps its default alpha.
        if (const auto alpha = values(opacity.value); !alpha.empty()) window.alpha = alpha.front() / 4294967295.0;
        result.push_back(window);
    }
    return result;
}

} // namespace tovrel
