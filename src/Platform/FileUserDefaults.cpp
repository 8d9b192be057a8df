#include "Platform/FileUserDefaults.h"

#include "Platform/AtomicFile.h"
#include "Utilities/Base64.h"
#include "Utilities/Logger.h"

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

namespace tovrel {

namespace {

using Microseconds = std::chrono::microseconds;

// Dates are kept to the microsecond, which a double of seconds holds exactly for this era.
double secondsSinceEpoch(UserDefaults::Date date) {
    const auto micros = std::chrono::round<Microseconds>(date.time_since_epoch()).count();
    return static_cast<double>(micros) / 1e6;
}

std::optional<UserDefaults::Date> dateFromSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) return std::nullopt;
    const auto micros = Microseconds(static_cast<Microseconds::rep>(std::llround(seconds * 1e6)));
    return UserDefaults::Date(std::chrono::duration_cast<UserDefaults::Date::duration>(micros));
}

Json encode(const UserDefaults::Value& value) {
    struct Encoder {
        Json operator()(bool flag) const { return flag; }
        Json operator()(double number) const { return number; }
        // Text that is not UTF-8 cannot go into the document as it is; it is kept with
        // replacement characters, the same in memory as on disk.
        Json operator()(const std::string& text) const {
            return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        Json operator()(const UserDefaults::Data& data) const { return {{"data", base64Encode(data)}}; }
        Json operator()(const UserDefaults::Date& date) const { return {{"date", secondsSinceEpoch(date)}}; }
    };
    return std::visit(Encoder{}, value);
}

std::optional<UserDefaults::Value> decode(const Json& json) {
    if (json.is_boolean()) return UserDefaults::Value(json.get<bool>());
    if (json.is_number()) return UserDefaults::Value(json.get<double>());
    if (json.is_string()) return UserDefaults::Value(json.get<std::string>());
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    if (auto it = json.find("data"); it != json.end() && it->is_string()) {
        if (auto bytes = base64Decode(it->get_ref<const std::string&>()))
            return UserDefaults::Value(std::move(*bytes));
    }
    if (auto it = json.find("date"); it != json.end() && it->is_number()) {
        if (auto date = dateFromSeconds(it->get<double>())) return UserDefaults::Value(*date);
    }
    return std::nullopt;
}

// The document in `file`: empty when there is no file; none when it cannot be read as one.
std::optional<Json> readDocument(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) return Json::object();
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    return document;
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
    if (auto document = readDocument(file_)) {
        document_ = std::move(*document);
        return;
    }
    auto aside = file_;
    aside += ".corrupt";
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        Logger::settings().error("Unreadable user defaults at " + file_.string() + "; starting empty.");
    } else {
        Logger::settings().error("Unreadable user defaults moved to " + aside.string() + "; starting empty.");
    }
}

FileUserDefaults::~FileUserDefaults() = default;

std::optional<UserDefaults::Value> FileUserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = document_.find(key); it != document_.end()) return decode(*it);
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

WriteResult FileUserDefaults::set(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    document_[std::string(key)] = encode(value);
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
    // Replacing rather than throwing on a key that is not UTF-8 keeps the document writable.
    const std::string text = document_.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
    auto result = replaceFileAtomically(file_, text);
    if (result) flusher_->request();
    return result;
}

} // namespace tovrel
