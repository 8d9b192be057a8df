// Small programs of the desktop tests, one per mode; each prints what it sees, one line each:
//   tovrel_desktop_peer click-target X Y W H    a plain window; prints "press X Y" per button press
//   tovrel_desktop_peer drop-target X Y W H     takes file drops; prints "drop URL"
//   tovrel_desktop_peer drag-source X Y W H FILE  a press starts a file drag; prints "drag ACTION"
//   tovrel_desktop_peer damage WINDOW SECONDS   prints the number of DAMAGE reports of WINDOW
//   tovrel_desktop_peer glide X0 Y0 X1 Y1 SECONDS  moves the pointer in a straight line at a steady pace
// The window modes print "ready WINDOW" once mapped.
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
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
    Peer(std::string mode, QString file) : mode_(std::move(mode)), file_(std::move(file)) {
        setWindowTitle(QString::fromStdString("peer " + mode_));
        setAcceptDrops(mode_ == "drop-target");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, mode_ == "drag-source" ? QColor(40, 120, 200) : QColor(90, 90, 90));
        setPalette(p);
    }

protected:
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] { say("ready " + std::to_string(winId())); });
    }
    void mousePressEvent(QMouseEvent* event) override {
        say("press " + std::to_string(static_cast<int>(event->globalPosition().x())) + " " +
            std::to_string(static_cast<int>(event->globalPosition().y())));
        if (mode_ != "drag-source") return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        QDrag drag(this);
        drag.setMimeData(data);
        const Qt::DropAction action = drag.exec(Qt::CopyAction);
        say(std::string("drag ") + (action == Qt::IgnoreAction ? "ignored" : "accepted"));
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
    QString file_;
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "damage") == 0)
        return damage(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 7 && std::strcmp(argv[1], "glide") == 0)
        return glide(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]));
    if (argc < 6) {
        std::fprintf(stderr, "usage: tovrel_desktop_peer click-target|drop-target|drag-source X Y W H [FILE] | damage WINDOW SECONDS\n");
        return 2;
    }
    QApplication app(argc, argv);
    Peer peer(argv[1], argc > 6 ? QString::fromLocal8Bit(argv[6]) : QString());
    peer.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    peer.show();
    return app.exec();
}
