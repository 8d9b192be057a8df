// Small X11 questions for the desktop harness and its tests, answered by the exit status:
//   tovrel_x11_probe owner SELECTION         0 when SELECTION (e.g. _NET_SYSTEM_TRAY_S0) has an owner
//   tovrel_x11_probe embedded PID HOST_PID   0 when a window of process PID lies inside a window
//                                            of process HOST_PID (an embedded tray icon)
//   tovrel_x11_probe icon PID HOST_PID       prints that window's id
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Frees through std::free because xcb hands out replies allocated with malloc; an empty pointer,
// from a failed request, is simply not freed.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    // The 0 is only_if_exists, so a name the server does not know yet gets a new atom instead of
    // none.
    auto answer = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Relies on what the client itself wrote on its window, so a window without the property yields no
// PID.
std::optional<std::uint32_t> pidOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom) {
    auto answer = reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // An absent property comes back with format 0 and one of another type with no bytes, so both
    // are turned away before the value is read.
    if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) < 4)
        return std::nullopt;
    return *static_cast<std::uint32_t*>(xcb_get_property_value(answer.get()));
}

// Every window below `root` with its parent.
void collect(xcb_connection_t* connection, xcb_window_t window,
             std::map<xcb_window_t, xcb_window_t>& parents) {
    auto answer = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    // A window can vanish between being listed by its parent and being queried here; its branch is
    // then skipped and the rest of the walk goes on.
    if (!answer) return;
    const xcb_window_t* children = xcb_query_tree_children(answer.get());
    const int count = xcb_query_tree_children_length(answer.get());
    for (int i = 0; i < count; ++i) {
        // Only children become keys, so the root the walk began at has no entry of its own.
        parents[children[i]] = window;
        collect(connection, children[i], parents);
    }
}

int owner(xcb_connection_t* connection, const std::string& selection) {
    auto answer = reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(connection, selection)), nullptr));
    // The result is an exit status, so 0 means owned; a failed request counts as unowned.
    return answer && answer->owner != xcb_window_t(XCB_WINDOW_NONE) ? 0 : 1;
}

// The window of process `pid` that lies inside a window of `hostPid`, if there is one.
std::optional<xcb_window_t> embeddedWindow(xcb_connection_t* connection, xcb_window_t root, std::uint32_t pid,
                                           std::uint32_t hostPid) {
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    std::map<xcb_window_t, xcb_window_t> parents;
    collect(connection, root, parents);
    // The map is ordered by window id, so when several windows match, the lowest id is returned.
    for (const auto& [window, parent] : parents) {
        // An empty optional differs from every number, so windows without a PID are passed over
        // here too.
        if (pidOf(connection, window, pidAtom) != pid) continue;
        // Climbs from the parent, so the window never counts as its own host, and stops before
        // testing the root. With 9 inside 7, 7 inside host window 5 and 5 on the root, it tries 7,
        // then 5, and returns 9.
        for (xcb_window_t up = parent; up != root && up != XCB_WINDOW_NONE;) {
            if (pidOf(connection, up, pidAtom) == hostPid) return window;
            const auto it = parents.find(up);
            up = it == parents.end() ? xcb_window_t(XCB_WINDOW_NONE) : it->second;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked for
    // before any use.
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "tovrel_x11_probe: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display string picks the screen: ":0.1" gives 1, so one step leads to the second root.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    // Stays 2 when no command matches, which keeps wrong usage apart from the answers 0 and 1.
    int status = 2;
    if (argc == 3 && std::strcmp(argv[1], "owner") == 0) {
        status = owner(connection, argv[2]);
    } else if (argc == 4 && std::strcmp(argv[1], "embedded") == 0) {
        status = embeddedWindow(connection, root, static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)))
                     ? 0
                     : 1;
    } else if (argc == 4 && std::strcmp(argv[1], "icon") == 0) {
        const auto window = embeddedWindow(connection, root, static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                           static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
        if (window) std::printf("0x%x\n", *window);
        status = window ? 0 : 1;
    } else {
        std::fprintf(stderr, "usage: tovrel_x11_probe owner SELECTION | embedded PID HOST_PID | icon PID HOST_PID\n");
    }
    xcb_disconnect(connection);
    return status;
}
