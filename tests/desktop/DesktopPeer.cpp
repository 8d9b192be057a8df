// Small programs of the desktop tests, one per mode; each prints what it sees, one line each:
//   tovrel_desktop_peer click-target X Y W H    a plain window; prints "press X Y" per button press
//   tovrel_desktop_peer drop-target X Y W H     takes file drops; prints "drop URL"
//   tovrel_desktop_peer damage WINDOW SECONDS   prints the number of DAMAGE reports of WINDOW
//   tovrel_desktop_peer glide X0 Y0 X1 Y1 SECONDS  moves the pointer in a straight line at a steady pace
//   tovrel_desktop_peer xdnd-drop X0 Y0 X1 Y1 FILE  carries FILE between the points over XDND (moving
//                                                 the pointer) and drops it; prints "drop accepted" or "drop refused"
// The window modes print "ready WINDOW" once mapped.
#include <QApplication>
#include <QDropEvent>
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
#include <xcb/damage.h>
#include <xcb/xcb.h>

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

int damage(xcb_window_t window, double seconds) {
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count())));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == extension->first_event + XCB_DAMAGE_NOTIFY) {
                ++count;
                // Acknowledge, so the next drawing is reported again.
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                xcb_flush(c);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return 2;
    }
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
            atoms_[name] = intern(name);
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
    xcb_atom_t intern(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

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

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "damage") == 0)
        return damage(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 7 && std::strcmp(argv[1], "glide") == 0)
        return glide(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]));
    if (argc == 7 && std::strcmp(argv[1], "xdnd-drop") == 0) {
        XdndSource source("file://" + std::string(argv[6]));
        const bool accepted =
            source.run(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), 0.6);
        say(accepted ? "drop accepted" : "drop refused");
        return 0;
    }
    if (argc < 6) {
        std::fprintf(stderr, "usage: tovrel_desktop_peer click-target|drop-target X Y W H | damage WINDOW SECONDS | glide X0 Y0 X1 Y1 SECONDS | xdnd-drop X0 Y0 X1 Y1 FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    Peer peer(argv[1]);
    peer.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    peer.show();
    return app.exec();
}
