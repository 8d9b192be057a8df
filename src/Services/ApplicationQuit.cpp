/*
 * Lets the first quit request win: the flag is set before the callback runs, so a request made
 * from inside it returns at once.
 */
#include "Services/ApplicationQuit.h"

namespace tovrel {

void ApplicationQuit::request() {
    if (isQuitting_) return;
    isQuitting_ = true;
    if (quit_) quit_();
}

void ApplicationQuit::requestRelaunch(std::filesystem::path executable) {
    if (isQuitting_) return;
    // Stored before request(), so the target is already readable when quit_ runs.
    relaunch_ = std::move(executable);
    request();
}

ApplicationQuit& ApplicationQuit::shared() {
    static ApplicationQuit instance{nullptr};
    return instance;
}

void ApplicationQuit::setShared(std::function<void()> quit) { shared().quit_ = std::move(quit); }

} // namespace tovrel
