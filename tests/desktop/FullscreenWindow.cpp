// A plain X11 window of its own process for the full-screen video tests:
//   tovrel_fullscreen_window X Y WIDTH HEIGHT
// maps a window there (with _NET_WM_PID) and prints "ready" once the window manager has it;
// then reads commands on stdin:
// "fullscreen" and "normal" ask the window manager to change its full-screen state.
#include "XcbAtom.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

void setFullscreen(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, bool on) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = on ? 1 : 0;
    event.data.data32[1] = atom(c, "_NET_WM_STATE_FULLSCREEN");
    event.data.data32[3] = 1; // a normal application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: tovrel_fullscreen_window X Y WIDTH HEIGHT\n");
        return 2;
    }
    const auto number = [&](int i) { return static_cast<std::int16_t>(std::atoi(argv[i])); };
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, number(1), number(2),
                      static_cast<std::uint16_t>(number(3)), static_cast<std::uint16_t>(number(4)), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const char title[] = "full-screen test window";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    // Ask to be placed where we said (WM_NORMAL_HINTS with a user position and size).
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2; // USPosition | USSize
    hints[1] = static_cast<std::uint32_t>(number(1));
    hints[2] = static_cast<std::uint32_t>(number(2));
    hints[3] = static_cast<std::uint32_t>(number(3));
    hints[4] = static_cast<std::uint32_t>(number(4));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, window);
    xcb_flush(c);
    // Ready once the window manager has taken the window into a frame of its own. A manager
    // still starting may miss the first map, so map again until it answers.
    bool managed = false;
    for (int attempt = 0; attempt < 40 && !managed; ++attempt) {
        pollfd x{xcb_get_file_descriptor(c), POLLIN, 0};
        if (poll(&x, 1, 500) == 0) {
            xcb_unmap_window(c, window);
            xcb_map_window(c, window);
            xcb_flush(c);
            continue;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_REPARENT_NOTIFY) managed = true;
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return 1;
    }
    if (!managed) {
        std::fprintf(stderr, "tovrel_fullscreen_window: the window manager never took the window\n");
        return 1;
    }
    std::printf("ready %u\n", window);
    std::fflush(stdout);

    std::string pending;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    while (true) {
        if (poll(fds, 2, -1) < 0) return 1;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
        if (xcb_connection_has_error(c)) return 1;
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        char bytes[128];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) break;
        pending.append(bytes, static_cast<std::size_t>(count));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "fullscreen" || line == "normal") setFullscreen(c, screen->root, window, line == "fullscreen");
            if (line == "quit") {
                xcb_disconnect(c);
                return 0;
            }
        }
    }
    xcb_disconnect(c);
    return 0;
}
