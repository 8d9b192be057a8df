#pragma once

#include "Services/Notifications/NotificationState.h"
#include "Utilities/ChangeSignal.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

class SerialQueue;

// The one owner of "notifications.json": every effective change is encoded on the main thread
// and written at once, atomically, by a background writer in the order of the changes.
class NotificationStore {
public:
    static constexpr std::size_t kMostShown = 2000;
    static constexpr const char* kFileName = "notifications.json";

    // Reads the document synchronously (an unreadable one is set aside); without a directory
    // everything stays in memory. `now` names a set-aside file.
    explicit NotificationStore(std::optional<std::filesystem::path> directory,
                               std::function<NotificationTime()> now = [] { return std::chrono::system_clock::now(); });
    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    const NotificationState& state() const { return state_; }
    const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
    // Notified after each change of `state`.
    ChangeSignal& changed() { return changed_; }

    // A full feed reply: the usable, unexpired announcements (tests only with `includeTest`) replace
    // the waiting list in place; the fetch time and `etag` are recorded. Always saves.
    void receive(const std::vector<Announcement>& announcements, bool includeTest, NotificationTime now,
                 std::optional<std::string> etag);
    // The feed answered 304: only the fetch time moves.
    void noteUnchanged(NotificationTime now);
    // Waiting announcements whose expireAt has come are dropped and remembered as shown.
    void expire(NotificationTime now);
    // The presenter put `announcement` up: it leaves the waiting list and is remembered.
    void markShown(const Announcement& announcement, NotificationTime now);
    // Applies `body` to a copy of the reminder state; saves when it changed.
    void updateReminder(const std::function<void(UpdateReminderState&)>& body);

    // Waits up to `limit` for the queued writes, then stops the writer (later changes stay in
    // memory). Whether every queued write reached the disk.
    bool finishWrites(std::chrono::milliseconds limit);

    // 2.4.0 → 2.4 (three pieces ending ".0"); anything else unchanged.
    static std::string shortVersion(std::string_view version);

private:
    void mutate(const std::function<void(NotificationState&)>& change);
    void save();
    std::optional<NotificationState> read();
    static void remember(const std::string& id, std::vector<std::string>& list);

    std::optional<std::filesystem::path> fileURL_;
    std::function<NotificationTime()> now_;
    NotificationState state_;
    ChangeSignal changed_;
    std::unique_ptr<SerialQueue> writer_;
    bool writing_ = true;
};

} // namespace tovrel
