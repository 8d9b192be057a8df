#pragma once

#include "Platform/WindowList.h"

#include <functional>
#include <memory>

namespace tovrel {

// The window list of an EWMH window manager (_NET_CLIENT_LIST_STACKING), read over a connection
// of its own to the X display. A display that cannot be opened gives empty lists.
class X11WindowList final : public WindowList {
public:
    // Root coordinates in device pixels to logical ones.
    using ToLogical = std::function<Rect(const Rect&)>;

    // The display of $DISPLAY; frames are converted by `toLogical` (unchanged when none).
    explicit X11WindowList(ToLogical toLogical = {});
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::vector<ScreenWindow> windows() override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    ToLogical toLogical_;
};

} // namespace tovrel
