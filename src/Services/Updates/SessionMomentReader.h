#pragma once

#include "Platform/SessionPresence.h"
#include "Services/Updates/UpdateMomentReader.h"

#include <optional>
#include <string>

namespace tovrel {

// The program's moments while an update waits: the session's idle time, lock and display sleep,
// our titled windows, and how often to look. A development build run with TOVREL_TEST_MOMENT
// naming a file ("IDLE SINCE_LAUNCH PERIOD", seconds, read afresh at every sample) takes the idle
// time, the time since launch and the period from it, so a desktop test can make a moment quiet
// or busy; the lock, display sleep and windows stay real. Main thread.
class SessionMomentReader {
public:
    explicit SessionMomentReader(SessionPresence presence = SessionPresence());

    UpdateMoment read(double sinceLaunch) const;
    // Seconds between two samples.
    double samplingSeconds() const;

private:
    std::optional<TestMoment> testMoment() const;

    SessionPresence presence_;
    // The file TOVREL_TEST_MOMENT names (development builds only).
    std::string testFile_;
};

} // namespace tovrel
