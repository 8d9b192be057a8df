// The sanitiser's output as the renderer sees it: hostile shapes open no file and reach no
// network while they are cleaned, loaded and drawn, and ordinary icons draw exactly as before.
#include "Services/SVGSanitizer.h"
#include "Services/SVGTestImages.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty text and no error, so the icon test asserts that it
// has read something.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QImage render(const std::string& text, int side) {
    QSvgRenderer renderer;
    // Set before loading, so that an animated document does not start a repaint timer.
    renderer.setFramesPerSecond(0);
    renderer.load(QByteArray::fromStdString(text));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing them makes two renders comparable and leaves a
    // document that fails to load fully transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// An empty string stands for a refusal, whatever its reason, so callers test for it before they
// render.
std::string cleaned(const std::string& text) {
    const SVGSanitizeResult result = SVGSanitizer::sanitize(text);
    const auto* accepted = std::get_if<SanitizedSVG>(&result);
    return accepted ? accepted->xml : std::string();
}

// Every file opened in the watched folders, by inotify.
class OpenWatch {
public:
    // Non-blocking, so that the read in opened() ends when the queue is empty instead of waiting
    // for the next event.
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool valid() const { return fd_ >= 0; }
    // inotify does not look into subfolders, so each folder needs its own call. A folder that
    // can't be watched is passed over without an error.
    void watch(const fs::path& folder) {
        const int handle = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (handle >= 0) folders_[handle] = folder.filename().string();
    }
    // The files opened since the last call (a folder's own name when the folder was opened).
    std::vector<std::string> opened() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Opening a.png in the folder icons gives "icons/a.png"; opening the folder itself
                // carries no name and gives "icons/". A queue overflow comes with descriptor -1,
                // for which the map adds an empty folder name, so it appears as "/" and still
                // counts as an opening.
                names.push_back(folders_[event->wd] + "/" + (event->len > 0 ? event->name : ""));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
    std::map<int, std::string> folders_;
};

class WorkingDirectory {
public:
    // The current folder belongs to the whole process. It is stored by the initialiser, before the
    // body changes it.
    explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingDirectory() { fs::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path previous_;
};

// A TCP listener on the loopback interface; a connection attempt waits in its queue.
class Listener {
public:
    Listener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Port 0 lets the system pick a free port, which getsockname can tell only after bind. If
        // a step fails, port_ stays 0 and the test stops at its assertion.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 16) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    // Returns at once. A listening socket turns readable when a connection is complete, without
    // accept being called, so earlier connections are still noticed.
    bool connectionWaiting() const {
        pollfd entry{fd_, POLLIN, 0};
        return poll(&entry, 1, 0) > 0;
    }

private:
    int fd_;
    int port_ = 0;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "'" + name + "' ";
    return text;
}

const fs::path kCorpus = fs::path(TOVREL_SOURCE_DIR) / "fuzz/corpus/SVGSanitizer";

// The seeds whose references make the renderer open a file when they are drawn uncleaned.
const std::set<std::string> kOpenUncleaned{
    "hostile-svg-in-png.svg",        "hostile-gzip-in-png.svg",     "hostile-svg-in-jpeg.svg",
    "hostile-second-payload.svg",    "hostile-fragment-path.svg",   "hostile-fragment-spaces.svg",
    "hostile-fragment-on-image.svg", "hostile-data-in-capitals.svg",
};

// Every reference a seed names that is not inline data, and the file the embedded documents name.
std::set<std::string> decoyNames(const std::vector<std::string>& texts) {
    // The embedded documents are base64 text, in which the pattern below can't find this name.
    std::set<std::string> names{"inner-decoy.png"};
    // The raw string needs its delimiter because the pattern holds a bracket followed by a quote.
    // The match may start inside a name, so xlink:href is covered too; values in single quotes are
    // not found.
    const std::regex reference(R"re(href="([^"]*)")re");
    for (const std::string& text : texts) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), reference); match != std::sregex_iterator(); ++match) {
            const std::string value = (*match)[1];
            // The comparison is case-sensitive, so a value starting with DATA: gets a decoy as
            // well, its slashes turning into folders.
            if (!value.starts_with("data:") && !value.empty()) names.insert(value);
        }
    }
    return names;
}

} // namespace

TEST(SVGSanitizerRenderTests, HostileShapesOpenNoFileAndReachNoNetwork) {
    std::vector<std::pair<std::string, std::string>> shapes; // name, text
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("hostile-")) shapes.emplace_back(name, readFile(entry.path()));
    }
    std::sort(shapes.begin(), shapes.end());
    // A seed that was renamed or deleted would otherwise take its control check below with it
    // unnoticed.
    for (const std::string& name : kOpenUncleaned) {
        EXPECT_TRUE(std::any_of(shapes.begin(), shapes.end(), [&](const auto& s) { return s.first == name; })) << name;
    }

    Listener listener;
    ASSERT_NE(listener.port(), 0);
    const std::string server = "http://127.0.0.1:" + std::to_string(listener.port());
    const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 16 16">)";
    const auto document = [&](const std::string& body) { return open + body + "</svg>"; };
    shapes.emplace_back("network image", document("<image width=\"8\" height=\"8\" xlink:href=\"" + server + "/a.png\"/>"));
    shapes.emplace_back("network use", document("<use xlink:href=\"" + server + "/b.svg#a\"/>"));
    shapes.emplace_back("network style", document("<style>@import url(" + server + "/c.css);</style><rect width=\"4\" height=\"4\" style=\"fill:url(" + server + "/d.svg#g)\"/>"));
    shapes.emplace_back("network inside an embedded document",
                        document("<image width=\"8\" height=\"8\" xlink:href=\"" +
                                 test::dataURI("png", document("<image width=\"8\" height=\"8\" xlink:href=\"" + server + "/e.png\"/>")) + "\"/>"));

    test::TemporaryFolder decoys;
    OpenWatch watch;
    ASSERT_TRUE(watch.valid());
    std::vector<std::string> texts;
    for (const auto& shape : shapes) texts.push_back(shape.second);
    for (const std::string& name : decoyNames(texts)) {
        // A reference has to be relative here: joining an absolute path drops the folder in front
        // of it.
        const fs::path path = decoys.path() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "decoy";
    }
    // The watches are added once the decoys exist, so writing those raises no events. The walk
    // leaves out its starting folder, which is added after the loop.
    for (const auto& entry : fs::recursive_directory_iterator(decoys.path())) {
        if (entry.is_directory()) watch.watch(entry.path());
    }
    watch.watch(decoys.path());

    // Relative references are looked up from here. Declared after decoys, so the old folder is
    // restored before that object is destroyed.
    const WorkingDirectory inDecoys(decoys.path());
    for (const auto& [name, text] : shapes) {
        // Drops earlier events, such as those from walking the watched folders, so that the next
        // list belongs to this render alone.
        watch.opened();
        render(text, 32);
        const std::vector<std::string> uncleaned = watch.opened();
        // Shows that the watch and the decoys can catch an opening; with a decoy in the wrong
        // place, the check after cleaning would pass for nothing.
        if (kOpenUncleaned.contains(name)) {
            EXPECT_FALSE(uncleaned.empty()) << name << " opens no decoy uncleaned";
        }

        const std::string xml = cleaned(text);
        // A refused text is not drawn, but the check below still covers files opened by the
        // cleaning itself.
        if (!xml.empty()) render(xml, 32);
        const std::vector<std::string> opened = watch.opened();
        EXPECT_TRUE(opened.empty()) << name << " opened " << joined(opened);
    }
    // Connections stay queued, so one look at the end covers every shape, its uncleaned render
    // included.
    EXPECT_FALSE(listener.connectionWaiting());
}

TEST(SVGSanitizerRenderTests, OrdinaryIconsDrawPixelIdenticalAfterCleaning) {
    const std::vector<std::string> icons{"editor-metadata.svg", "gradients.svg", "clip-paths.svg", "embedded-png.svg"};
    for (const std::string& icon : icons) {
        const std::string text = readFile(test::dataPath("icons/" + icon));
        ASSERT_FALSE(text.empty()) << icon;
        const std::string xml = cleaned(text);
        ASSERT_FALSE(xml.empty()) << icon << " refused";
        for (const int side : {48, 97}) {
            const QImage before = render(text, side);
            const QImage after = render(xml, side);
            EXPECT_EQ(before, after) << icon << " at " << side;
            // Two blank images are equal as well, so the centre must hold something. A fully
            // transparent pixel reads as 0.
            EXPECT_NE(before.pixel(side / 2, side / 2), 0u) << icon << " draws nothing in its centre";
        }
    }
}
