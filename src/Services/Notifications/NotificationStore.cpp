/*
 * Holds the notification state in memory and mirrors it to one JSON file. The constructor loads
 * the file; after that, changes go through `mutate`, which swaps in the new state, notifies
 * listeners and calls `save`. There the state becomes bytes before it is handed to the serial
 * writer, so the background job never touches live state. `finishWrites` closes this path, and the
 * destructor calls it as a last resort.
 */
#include "Services/Notifications/NotificationStore.h"

#include "Platform/AtomicFile.h"
#include "Utilities/Logger.h"
#include "Utilities/PlatformFacts.h"
#include "Utilities/SerialQueue.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

namespace tovrel {

NotificationStore::NotificationStore(std::optional<std::filesystem::path> directory,
                                     std::function<NotificationTime()> now)
    : now_(std::move(now)), writer_(std::make_unique<SerialQueue>()) {
    if (directory) fileURL_ = *directory / kFileName;
    // `read` uses `fileURL_` and `now_`, so it must run after both are set. Without a usable
    // document the default state stays.
    if (std::optional<NotificationState> loaded = read()) state_ = std::move(*loaded);
}

// Waits at most two seconds. After an earlier `finishWrites` it returns at once, because
// `writing_` is already false.
NotificationStore::~NotificationStore() { finishWrites(std::chrono::milliseconds(2000)); }

std::optional<NotificationState> NotificationStore::read() {
    if (!fileURL_) return std::nullopt;
    std::ifstream in(*fileURL_, std::ios::binary);
    // A file that is missing or can't be opened is left where it is; only content that was read
    // but not understood is moved aside below.
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::optional<Json> document = json::parseNested(bytes.str());
    std::optional<NotificationState> state;
    if (document) state = decodeNotificationState(*document);
    if (state) return state;

    // Never over an earlier set-aside file of the same second.
    std::string stamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count());
    // With stamp 1700000000, attempt 1 gives "notifications.corrupt-1700000000.json" and attempt 2
    // gives "notifications.corrupt-1700000000-2.json".
    moveAside(*fileURL_, [&](int attempt) {
        std::string name = "notifications.corrupt-" + stamp;
        if (attempt > 1) name += '-' + std::to_string(attempt);
        return name + ".json";
    });
    Logger::app().error("Notifications document unreadable; set aside, starting afresh.");
    return std::nullopt;
}

void NotificationStore::save() {
    if (!fileURL_ || !writing_) return;
    std::string bytes;
    // If encoding fails, no write is queued and the change lives on in memory only.
    try {
        bytes = encodeNotificationState(state_).dump();
    } catch (const Json::exception& error) {
        Logger::app().error(std::string("Notifications could not be encoded: ") + error.what());
        return;
    }
    // Path and bytes are captured by value, so later changes to the state can't alter a write that
    // is still queued.
    writer_->async([path = *fileURL_, bytes = std::move(bytes)] {
        WriteResult written = replaceFileAtomically(path, bytes);
        if (!written) Logger::app().error("Notifications could not be saved: " + written.error());
    });
}

bool NotificationStore::finishWrites(std::chrono::milliseconds limit) {
    if (!writing_) return true;
    // Cleared before the marker is queued, so no later `save` can line up behind it.
    writing_ = false;
    // Shared with the queued job, because after a timeout this function may return before the job
    // has used the promise.
    auto drained = std::make_shared<std::promise<void>>();
    std::future<void> done = drained->get_future();
    // The queue is serial, so this marker runs only after the writes queued before it.
    writer_->async([drained] { drained->set_value(); });
    bool finished = done.wait_for(limit) == std::future_status::ready;
    if (!finished) Logger::app().error("Notifications could not be saved: the writer did not finish in time");
    writer_->shutdown();
    return finished;
}

void NotificationStore::mutate(const std::function<void(NotificationState&)>& change) {
    NotificationState copy = state_;
    change(copy);
    // An unchanged state causes neither a notification nor a write.
    if (copy == state_) return;
    state_ = std::move(copy);
    // Listeners already see the new state. If one of them changes it again, that inner change is
    // saved first, and the outer `save` then encodes the newest state, so the last write is never
    // an older one.
    changed_.notify();
    save();
}

// An id already in the list keeps its place. Past the limit the oldest go first: with 2001 ids,
// one is erased from the front.
void NotificationStore::remember(const std::string& id, std::vector<std::string>& list) {
    if (std::find(list.begin(), list.end(), id) != list.end()) return;
    list.push_back(id);
    if (list.size() > kMostShown) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kMostShown));
}

void NotificationStore::receive(const std::vector<Announcement>& announcements, bool includeTest, NotificationTime now,
                                std::optional<std::string> etag) {
    std::vector<Announcement> accepted;
    for (const Announcement& a : announcements) {
        // Matches `expire`: an announcement whose expireAt equals `now` has already ended.
        if (a.isUsable(PlatformFacts::platform) && a.expireAt > now &&
            (a.audience == Announcement::Audience::all || includeTest))
            accepted.push_back(a);
    }
    mutate([&](NotificationState& state) {
        auto isAccepted = [&](const Announcement& w) {
            return std::any_of(accepted.begin(), accepted.end(), [&](const Announcement& a) { return a.id == w.id; });
        };
        // Announcements gone from the feed leave without being remembered as shown, so they can be
        // accepted again if they return.
        std::erase_if(state.waiting, [&](const Announcement& w) { return !isAccepted(w); });
        for (const Announcement& a : accepted) {
            // An announcement that was already shown, or that expired while waiting, must not
            // return to the waiting list.
            if (std::find(state.shownNotifications.begin(), state.shownNotifications.end(), a.id) !=
                state.shownNotifications.end())
                continue;
            auto same = std::find_if(state.waiting.begin(), state.waiting.end(),
                                     [&](const Announcement& w) { return w.id == a.id; });
            // Overwriting in place takes the new content but keeps the position of first arrival.
            if (same != state.waiting.end()) {
                *same = a;
            } else {
                state.waiting.push_back(a);
            }
        }
        state.lastFetchAt = now;
        // A reply without a tag clears the old one, so a tag never outlives the reply it came
        // with.
        state.feedETag = std::move(etag);
    });
}

void NotificationStore::noteUnchanged(NotificationTime now) {
    mutate([&](NotificationState& state) { state.lastFetchAt = now; });
}

void NotificationStore::expire(NotificationTime now) {
    auto ended = [&](const Announcement& a) { return a.expireAt <= now; };
    // Leaves early without copying the whole state when nothing has ended.
    if (std::none_of(state_.waiting.begin(), state_.waiting.end(), ended)) return;
    mutate([&](NotificationState& state) {
        // The ids are collected first, since the announcements are gone after the erase.
        std::vector<std::string> ids;
        for (const Announcement& a : state.waiting) {
            if (ended(a)) ids.push_back(a.id);
        }
        std::erase_if(state.waiting, ended);
        for (const std::string& id : ids) remember(id, state.shownNotifications);
    });
}

void NotificationStore::markShown(const Announcement& announcement, NotificationTime) {
    mutate([&](NotificationState& state) {
        std::erase_if(state.waiting, [&](const Announcement& w) { return w.id == announcement.id; });
        // Runs even if the announcement was no longer waiting, so its id is recorded either way.
        remember(announcement.id, state.shownNotifications);
    });
}

void NotificationStore::updateReminder(const std::function<void(UpdateReminderState&)>& body) {
    UpdateReminderState copy = state_.update;
    body(copy);
    // Compares only the reminder, so an unchanged one avoids the copy of the full state in
    // `mutate`.
    if (copy == state_.update) return;
    mutate([&](NotificationState& state) { state.update = copy; });
}

std::string NotificationStore::shortVersion(std::string_view version) {
    if (version.size() < 2 || version.substr(version.size() - 2) != ".0") return std::string(version);
    std::size_t pieces = 0;
    std::size_t start = 0;
    while (start <= version.size()) {
        std::size_t dot = version.find('.', start);
        std::size_t end = dot == std::string_view::npos ? version.size() : dot;
        if (end > start) ++pieces;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (pieces != 3) return std::string(version);
    return std::string(version.substr(0, version.size() - 2));
}

} // namespace tovrel
