#include "Platform/FileUserDefaults.h"

#include "Platform/AtomicFile.h"
#include "Platform/RegularFile.h"
#include "Platform/UserDefaultsJson.h"
#include "Utilities/Logger.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace tovrel {

namespace {

// The document in `file`, or why there is none to read. No file at all is an empty document.
struct ReadDocument {
    std::optional<Json> document;
    std::string problem;
};

ReadDocument readDocument(const std::filesystem::path& file) {
    // Neither a FIFO nor a device blocks or floods the read; a link to a regular file is followed.
    int error = 0;
    std::optional<RegularFile> opened = RegularFile::open(file, RegularFile::Links::follow, &error);
    if (!opened) {
        if (error == ENOENT || error == ENOTDIR) return {Json::object(), {}};
        if (error == EINVAL) return {std::nullopt, "not a regular file"};
        return {std::nullopt, std::strerror(error)};
    }
    const std::optional<std::string> text = opened->readPrefix(FileUserDefaults::kMaximumBytes + 1);
    if (!text) return {std::nullopt, "could not be read"};
    if (text->size() > FileUserDefaults::kMaximumBytes) return {std::nullopt, "larger than 4 MiB"};
    bool tooDeep = false;
    std::optional<Json> document = json::parseNested(*text, json::kMaximumDepth, &tooDeep);
    if (!document) return {std::nullopt, tooDeep ? "nested more than 64 levels deep" : "not JSON"};
    if (!document->is_object()) return {std::nullopt, "not a JSON object"};
    return {std::move(document), {}};
}

// One key a line, each value compact: indenting nested values would multiply a deep document's
// size by its depth. Text that is not UTF-8 is written with replacement characters.
std::string documentText(const Json& document) {
    const auto compact = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : document.items()) {
        text += first ? "\n" : ",\n";
        first = false;
        text += compact(Json(key));
        text += ": ";
        text += compact(value);
    }
    text += first ? "}\n" : "\n}\n";
    return text;
}

} // namespace

// Flushes the document to the disk off the caller's thread; requests that arrive while a
// flush runs are served by one more flush.
class FileUserDefaults::Flusher {
public:
    explicit Flusher(std::filesystem::path file) : file_(std::move(file)) {}

    ~Flusher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void request() {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        pending_ = true;
        changed_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_ && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_) return;
            pending_ = false;
            busy_ = true;
            lock.unlock();
            syncToDisk(file_);
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

FileUserDefaults::FileUserDefaults(const AppFolders& folders)
    : FileUserDefaults(folders.config() / kFileName) {}

FileUserDefaults::FileUserDefaults(std::filesystem::path file)
    : file_(std::move(file)), flusher_(std::make_unique<Flusher>(file_)) {
    ReadDocument read = readDocument(file_);
    if (read.document) {
        document_ = std::move(*read.document);
        return;
    }
    // Every unreadable document stays: a later one takes the next free name.
    const std::string base = file_.filename().string() + ".corrupt";
    const auto aside = moveAside(file_, [&](int attempt) {
        std::string name = base;
        if (attempt > 1) {
            name += '-';
            name += std::to_string(attempt);
        }
        return name;
    });
    if (aside) {
        Logger::settings().error("Unreadable user defaults (" + read.problem + ") moved to " + aside->string() +
                                 "; starting empty.");
        return;
    }
    blocked_ = "Not writing " + file_.string() + ": the unreadable document there could not be moved aside";
    Logger::settings().error("Unreadable user defaults (" + read.problem + ") at " + file_.string() +
                             " could not be moved aside; starting empty and writing nothing over it.");
}

FileUserDefaults::~FileUserDefaults() = default;

std::optional<UserDefaults::Value> FileUserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = document_.find(key); it != document_.end()) return decodeDefaultsValue(*it);
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> FileUserDefaults::storedText(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = document_.find(key);
    if (it == document_.end()) return std::nullopt;
    return it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

WriteResult FileUserDefaults::set(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    document_[std::string(key)] = encodeDefaultsValue(value);
    return store();
}

WriteResult FileUserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = document_.find(key);
    if (it == document_.end()) return WriteResult::success();
    document_.erase(it);
    return store();
}

void FileUserDefaults::registerDefaults(const std::map<std::string, Value>& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

void FileUserDefaults::synchronize() {
    flusher_->wait();
}

// Called with the mutex held, so documents reach the file in the order of their changes.
WriteResult FileUserDefaults::store() {
    if (!blocked_.empty()) return WriteResult::failure(blocked_);
    auto result = replaceFileAtomically(file_, documentText(document_));
    if (result) flusher_->request();
    return result;
}

} // namespace tovrel
