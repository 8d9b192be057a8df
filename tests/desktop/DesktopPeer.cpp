// Small programs of the desktop tests, one per mode; each prints what it sees, one line each:
//   tovrel_desktop_peer click-target X Y W H    a plain window; prints "press X Y" per button press
//   tovrel_desktop_peer drop-target X Y W H     takes file drops; prints "drop URL"
//   tovrel_desktop_peer damage WINDOW SECONDS   prints the number of DAMAGE reports of WINDOW
//   tovrel_desktop_peer glide X0 Y0 X1 Y1 SECONDS  moves the pointer in a straight line at a steady pace
//   tovrel_desktop_peer xdnd-drop X0 Y0 X1 Y1 FILE  carries FILE between the points over XDND (moving
//                                                 the pointer) and drops it; prints "drop accepted" or "drop refused"
//   tovrel_desktop_peer cover X Y W H KIND       a plain X window of KIND normal, dock, below (kept below)
//                                                 or translucent (opacity 0.8 %); "ready WINDOW" once the
//                                                 window manager lists it
//   tovrel_desktop_peer input-region WINDOW      prints the number of rectangles of WINDOW's input shape
//   tovrel_desktop_peer cursor                   prints the shown cursor as "NAME HASH" ("-" for no name)
//   tovrel_desktop_peer cursor-of open|closed X Y  prints, as "cursor", the cursor our toolkit shows for
//                                                 that hand over a window of its own at X Y
//   tovrel_desktop_peer menu X Y ENTRY...        pops a menu of the toolkit up at X Y; "ready WINDOW"
// The window modes print "ready WINDOW" once mapped.
#include "XcbAtom.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <array>
#include <map>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class Peer : public QWidget {
public:
    explicit Peer(std::string mode) : mode_(std::move(mode)) {
        setWindowTitle(QString::fromStdString("peer " + mode_));
        setAcceptDrops(mode_ == "drop-target");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(90, 90, 90));
        setPalette(p);
    }

protected:
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] { say("ready " + std::to_string(winId())); });
    }
    void mousePressEvent(QMouseEvent* event) override {
        say("press " + std::to_string(static_cast<int>(event->globalPosition().x())) + " " +
            std::to_string(static_cast<int>(event->globalPosition().y())));
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        for (const QUrl& url : event->mimeData()->urls())
            say("drop " + url.toString().toStdString());
        event->acceptProposedAction();
    }

private:
    std::string mode_;
};

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// A window that may lie over the overlay's charm, of the kinds the overlay must tell apart.
int cover(int x, int y, int width, int height, const std::string& kind) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0x3050a0u, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const std::string title = "peer cover " + kind;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    // Placed where asked: WM_NORMAL_HINTS with a user position and size.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2;
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = static_cast<std::uint32_t>(width);
    hints[4] = static_cast<std::uint32_t>(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    const xcb_atom_t type = atom(c, kind == "dock" ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    if (kind == "below") {
        const xcb_atom_t below = atom(c, "_NET_WM_STATE_BELOW");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &below);
    }
    if (kind == "translucent") {
        const std::uint32_t opacity = 0x02000000u; // 0.8 % of 0xFFFFFFFF
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32,
                            1, &opacity);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
    for (bool listed = false; !listed;) {
        poll(nullptr, 0, 10);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        if (xcb_connection_has_error(c)) return 2;
        const std::vector<std::uint32_t> windows = cardinals(c, screen->root, stacking, XCB_ATOM_WINDOW);
        listed = std::find(windows.begin(), windows.end(), window) != windows.end();
    }
    say("ready " + std::to_string(window));
    // Lives until it is ended; its window goes with its connection.
    for (;;) {
        if (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
            std::free(event);
        } else {
            return 0;
        }
    }
}

int inputRegion(xcb_window_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    auto* reply = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr);
    if (!reply) return 2;
    std::printf("%d\n", xcb_shape_get_rectangles_rectangles_length(reply));
    std::free(reply);
    xcb_disconnect(c);
    return 0;
}

// The cursor the server shows now: its name (when the cursor has one) and a hash of its image.
std::string shownCursor(xcb_connection_t* c) {
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    auto* reply = xcb_xfixes_get_cursor_image_and_name_reply(c, xcb_xfixes_get_cursor_image_and_name(c), nullptr);
    if (!reply) return "";
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a over the size, hot spot and pixels
    const auto mix = [&hash](std::uint32_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(reply->width);
    mix(reply->height);
    mix(reply->xhot);
    mix(reply->yhot);
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_and_name_cursor_image(reply);
    for (int i = 0; i < xcb_xfixes_get_cursor_image_and_name_cursor_image_length(reply); ++i)
        mix(pixels[i]);
    const std::string name(xcb_xfixes_get_cursor_image_and_name_name(reply),
                           static_cast<std::size_t>(xcb_xfixes_get_cursor_image_and_name_name_length(reply)));
    std::free(reply);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return (name.empty() ? std::string("-") : name) + " " + hex;
}

int cursor() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const std::string shown = shownCursor(c);
    xcb_disconnect(c);
    if (shown.empty()) return 2;
    say(shown);
    return 0;
}

// Redraws of the window over `seconds`; with `gaps`, also the longest time without one (ms).
int damage(xcb_window_t window, double seconds, bool gaps = false) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
    if (!extension || !extension->present) return 2;
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // A new damage object reports the window's current contents once: clear that first.
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
    int count = 0;
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count())));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == extension->first_event + XCB_DAMAGE_NOTIFY) {
                ++count;
                const auto now = std::chrono::steady_clock::now();
                longest = std::max(longest, now - last);
                last = now;
                // Acknowledge, so the next drawing is reported again.
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                xcb_flush(c);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return 2;
    }
    longest = std::max(longest, std::chrono::steady_clock::now() - last);
    if (gaps)
        std::printf("%d %lld\n", count,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    else
        std::printf("%d\n", count);
    xcb_disconnect(c);
    return 0;
}

int glide(double x0, double y0, double x1, double y1, double seconds) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto start = std::chrono::steady_clock::now();
    for (double t = 0; t < 1;) {
        t = std::min(1.0, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / seconds);
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(x0 + (x1 - x0) * t),
                         static_cast<std::int16_t>(y0 + (y1 - y0) * t));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the warp is done
        poll(nullptr, 0, 5);
    }
    xcb_disconnect(c);
    return 0;
}

// A file drag of our own over XDND, independent of any toolkit: the pointer is moved to each
// point, the window under it asked, the file offered as text/uri-list.
class XdndSource {
public:
    explicit XdndSource(std::string uri) : uri_(std::move(uri)) {
        c_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        window_ = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        for (const char* name : {"XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                                 "XdndDrop", "XdndFinished", "XdndActionCopy", "text/uri-list"})
            atoms_[name] = atom(c_, name);
        xcb_set_selection_owner(c_, window_, atoms_["XdndSelection"], XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    ~XdndSource() { xcb_disconnect(c_); }
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // Carries the file from one point to the other over `seconds` and drops it.
    bool run(double x0, double y0, double x1, double y1, double seconds) {
        const auto start = std::chrono::steady_clock::now();
        for (double t = 0; t < 1;) {
            t = std::min(1.0, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / seconds);
            moveTo(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t));
            pump(10);
        }
        for (int i = 0; i < 50 && waitingStatus_; ++i) // the answer to the last position
            pump(20);
        if (!target_ || !accepted_) {
            if (target_) send(target_, "XdndLeave", {window_, 0, 0, 0, 0});
            xcb_flush(c_);
            return false;
        }
        send(target_, "XdndDrop", {window_, 0, XCB_CURRENT_TIME, 0, 0});
        xcb_flush(c_);
        for (int i = 0; i < 250 && !finished_; ++i)
            pump(20);
        return finished_ && finishedAccepted_;
    }

private:
    bool isAware(xcb_window_t w) {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atoms_["XdndAware"], XCB_ATOM_ATOM, 0, 1), nullptr);
        const bool aware = reply && reply->type == XCB_ATOM_ATOM && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        return aware;
    }

    // The XDND-aware window under the pointer, down the windows that hold it (the server
    // honours input shapes here, as every drag source relies on).
    xcb_window_t targetAt() {
        xcb_window_t w = root_;
        for (int depth = 0; depth < 8; ++depth) {
            auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, w), nullptr);
            const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
            std::free(reply);
            if (child == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
            if (isAware(child)) return child;
            w = child;
        }
        return XCB_WINDOW_NONE;
    }

    void send(xcb_window_t to, const char* type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = to;
        event.type = atoms_[type];
        for (std::size_t i = 0; i < 5; ++i)
            event.data.data32[i] = data[i];
        xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }

    void moveTo(int x, int y) {
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        const xcb_window_t target = targetAt();
        if (target != target_) {
            if (target_) send(target_, "XdndLeave", {window_, 0, 0, 0, 0});
            target_ = target;
            accepted_ = false;
            waitingStatus_ = false;
            if (target_) send(target_, "XdndEnter", {window_, 5u << 24, atoms_["text/uri-list"], 0, 0});
        }
        if (target_ && !waitingStatus_) {
            send(target_, "XdndPosition",
                 {window_, 0, (static_cast<std::uint32_t>(x) << 16) | static_cast<std::uint32_t>(y), XCB_CURRENT_TIME,
                  atoms_["XdndActionCopy"]});
            waitingStatus_ = true;
        }
        xcb_flush(c_);
    }

    void pump(int milliseconds) {
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&fd, 1, milliseconds);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == atoms_["XdndStatus"] && message->data.data32[0] == target_) {
                    accepted_ = (message->data.data32[1] & 1) != 0;
                    waitingStatus_ = false;
                } else if (message->type == atoms_["XdndFinished"]) {
                    finished_ = true;
                    finishedAccepted_ = (message->data.data32[1] & 1) != 0;
                }
            } else if (type == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            }
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        if (request.target == atoms_["text/uri-list"]) {
            const std::string data = uri_ + "\r\n";
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                                static_cast<std::uint32_t>(data.size()), data.data());
            notify.property = request.property;
        }
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c_);
    }

    std::string uri_;
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t window_;
    std::map<std::string, xcb_atom_t> atoms_;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    bool accepted_ = false;
    bool waitingStatus_ = false;
    bool finished_ = false;
    bool finishedAccepted_ = false;
};

// The cursor the toolkit shows for an open or a closed hand, read over a window of our own.
int cursorOf(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool closed = std::strcmp(argv[2], "closed") == 0;
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), 40, 40);
    window.setCursor(closed ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    window.show();
    int status = 2;
    QTimer::singleShot(100, &window, [&] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const QPoint centre = window.geometry().center();
        // From beside the window into it, so the change is the window's own cursor.
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(centre.x() + 60),
                         static_cast<std::int16_t>(centre.y()));
        const std::string before = shownCursor(c);
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(centre.x()),
                         static_cast<std::int16_t>(centre.y()));
        std::string shown = shownCursor(c);
        for (int i = 0; i < 100 && shown == before; ++i) {
            poll(nullptr, 0, 20);
            shown = shownCursor(c);
        }
        xcb_disconnect(c);
        if (shown != before) {
            say(shown);
            status = 0;
        }
        app.quit();
    });
    app.exec();
    return status;
}

// A menu of the toolkit with these entries, to compare another program's menu with.
int menu(int argc, char** argv) {
    QApplication app(argc, argv);
    QMenu menu;
    for (int i = 4; i < argc; ++i)
        menu.addAction(QString::fromUtf8(argv[i]));
    menu.popup(QPoint(std::atoi(argv[2]), std::atoi(argv[3])));
    QTimer::singleShot(200, &menu, [&menu] { say("ready " + std::to_string(menu.winId())); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "damage") == 0)
        return damage(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "damage-gaps") == 0)
        return damage(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]), true);
    if (argc == 7 && std::strcmp(argv[1], "glide") == 0)
        return glide(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]));
    if ((argc == 7 || argc == 8) && std::strcmp(argv[1], "xdnd-drop") == 0) {
        XdndSource source("file://" + std::string(argv[6]));
        const double seconds = argc == 8 ? std::atof(argv[7]) : 0.6;
        const bool accepted =
            source.run(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), seconds);
        say(accepted ? "drop accepted" : "drop refused");
        return 0;
    }
    if (argc == 7 && std::strcmp(argv[1], "cover") == 0)
        return cover(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
    if (argc == 3 && std::strcmp(argv[1], "input-region") == 0)
        return inputRegion(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
    if (argc == 2 && std::strcmp(argv[1], "cursor") == 0) return cursor();
    if (argc == 5 && std::strcmp(argv[1], "cursor-of") == 0) return cursorOf(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "menu") == 0) return menu(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: tovrel_desktop_peer click-target|drop-target X Y W H | damage|damage-gaps WINDOW SECONDS | glide X0 Y0 X1 Y1 SECONDS | xdnd-drop X0 Y0 X1 Y1 FILE [SECONDS] | cover X Y W H KIND | input-region WINDOW | cursor | cursor-of open|closed X Y | menu X Y ENTRY...\n");
        return 2;
    }
    QApplication app(argc, argv);
    Peer peer(argv[1]);
    peer.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    peer.show();
    return app.exec();
}
