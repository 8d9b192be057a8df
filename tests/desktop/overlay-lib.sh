# Shared steps of the overlay's desktop tests (sourced). Needs TOVREL_DESKTOP_PEER and the
# harness's environment.
peer=${TOVREL_DESKTOP_PEER:?}

fail() {
    echo "${test_name:-overlay}: $*" >&2
    exit 1
}

# until_true SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds, for at most
# SECONDS (however long each try takes).
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    while [ $SECONDS -lt $deadline ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    "$@" >/dev/null 2>&1
}

# mouse_to X Y: the pointer there as a mouse brings it. `xdotool mousemove` and the peer's glide
# warp the pointer, which makes no input event, and a resting overlay only sees warps at its slow
# frames; a nudge through XTEST is a real motion.
mouse_to() {
    xdotool mousemove "$1" "$2"
    xdotool mousemove_relative -- 1 0
    xdotool mousemove_relative -- -1 0
}

# The pointer is over the panel as the X server sees it (its input region takes it there): the
# top-level window under the pointer is the panel's frame, the window manager's parent of it.
pointer_on_panel() {
    local frame
    frame=$(printf '%d' "$(xwininfo -id "$panel" -tree | awk '/Parent window id/ {print $4}')")
    [ "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$frame" ]
}
# pointer_off_panel: the pointer is not over the panel. The panel sets its input region at its
# frames, which are slow while the rope sleeps, so a test waits for this rather than looking once.
pointer_off_panel() { ! pointer_on_panel; }

# write_settings JSON: the stored settings document with this "overlay" object, of a user who
# was already welcomed and named.
write_settings() {
    "$(dirname "${BASH_SOURCE[0]}")/seed-welcomed" "$1"
}

# start_tovrel BINARY: starts the program, its log in $log; sets tovrel_pid.
start_tovrel() {
    log="$TOVREL_DESKTOP_WORK/tovrel.log"
    "$1" --login-item >"$log" 2>&1 &
    tovrel_pid=$!
}

stop_tovrel() {
    kill -TERM "$tovrel_pid" 2>/dev/null || true
    wait "$tovrel_pid" 2>/dev/null || true
}

# The overlay panel of our process: the window named Tovrel whose _NET_WM_PID is ours.
find_panel() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Tovrel$' 2>/dev/null); do
        if xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $tovrel_pid\$"; then
            panel=$w
            return 0
        fi
    done
    return 1
}

wait_for_panel() {
    until_true 15 find_panel || fail "no overlay panel within 15 s"
}

# panel_geometry: sets px py pw ph from the panel's position on screen.
panel_geometry() {
    eval "$(xwininfo -id "$panel" | awk '/Absolute upper-left X/ {print "px="$4} /Absolute upper-left Y/ {print "py="$4}
        /Width:/ {print "pw="$2} /Height:/ {print "ph="$2}')"
}

# drawn_box FILE X Y W H: the box of what differs from the backdrop's grey in that part of a
# screenshot, as "W H X Y" in screen coordinates; empty when nothing is drawn there.
drawn_box() {
    local box
    box=$(convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 6% -fill black -opaque 'rgb(90,90,90)' \
        -fill white +opaque black -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
    read -r w h x y <<<"${box//+/ }"
    [ "$w" -gt 1 ] && echo "$w $h $(($2 + x)) $(($3 + y))"
}

screenshot() {
    import -window root "$1"
}

# damage_in SECONDS: redraws of the panel counted over that time.
damage_in() {
    "$peer" damage "$panel" "$1"
}

# wait_asleep SECONDS: until two whole seconds in a row pass without a redraw of the panel (on a
# loaded machine one frameless second can be a stall, not sleep).
wait_asleep() {
    local deadline=$((SECONDS + $1)) quiet=0
    while [ $SECONDS -lt $deadline ]; do
        if [ "$(damage_in 1)" = 0 ]; then quiet=$((quiet + 1)); else quiet=0; fi
        [ $quiet -ge 2 ] && return 0
    done
    return 1
}

# start_backdrop MODE: a window of ours filling the screen below the panel, its output in
# $backdrop_out; the screen's size in sw sh.
start_backdrop() {
    read -r sw sh <<<"$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
    backdrop_out="$TOVREL_DESKTOP_WORK/backdrop.out"
    "$peer" "$1" 0 0 "$sw" "$sh" >"$backdrop_out" 2>/dev/null &
    backdrop_pid=$!
    until_true 10 grep -q '^ready' "$backdrop_out" || fail "the backdrop did not map"
}

# The system's reduced-motion flag through a fake desktop portal on the test's session bus:
# fake_portal 1|0 starts it with the flag on or off; system_motion_reduced 1|0 changes it.
portal_name=org.freedesktop.portal.Desktop
portal_path=/org/freedesktop/portal/desktop
fake_portal() {
    /usr/bin/python3 -m dbusmock --session "$portal_name" "$portal_path" org.freedesktop.portal.Settings \
        >"$TOVREL_DESKTOP_WORK/portal.log" 2>&1 &
    portal_pid=$!
    until_true 10 dbus-send --session --print-reply --dest="$portal_name" "$portal_path" \
        org.freedesktop.DBus.Introspectable.Introspect || fail "the fake portal did not come up"
    echo "{'org.freedesktop.appearance': {'reduced-motion': dbus.UInt32($1)}}" >"$TOVREL_DESKTOP_WORK/portal-settings"
    dbus-send --session --print-reply --dest="$portal_name" "$portal_path" org.freedesktop.DBus.Mock.AddMethod \
        string:org.freedesktop.portal.Settings string:ReadAll string:as 'string:a{sa{sv}}' \
        "string:ret = eval(open('$TOVREL_DESKTOP_WORK/portal-settings').read())" >/dev/null
}
system_motion_reduced() {
    echo "{'org.freedesktop.appearance': {'reduced-motion': dbus.UInt32($1)}}" >"$TOVREL_DESKTOP_WORK/portal-settings"
    /usr/bin/python3 - "$1" <<PY
import dbus, sys
mock = dbus.Interface(dbus.SessionBus().get_object('$portal_name', '$portal_path'), 'org.freedesktop.DBus.Mock')
mock.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv',
                ['org.freedesktop.appearance', 'reduced-motion', dbus.UInt32(int(sys.argv[1]))])
PY
}

# to_full_motion: with the rope asleep under the system's reduced motion, the flag goes off; the
# rope wakes on the change (so the program has it) and falls asleep again, now at full motion,
# without the minute a full-motion rope takes to settle from its start.
to_full_motion() {
    "$peer" damage "$panel" 2 >"$TOVREL_DESKTOP_WORK/motion-damage.out" &
    local counter=$!
    system_motion_reduced 0
    wait "$counter"
    [ "$(cat "$TOVREL_DESKTOP_WORK/motion-damage.out")" -gt 0 ] || fail "the rope did not wake when full motion came"
    wait_asleep 10 || fail "the rope did not fall asleep again at full motion"
}

# find_customize: the program's Customize window, mapped, in $customize.
find_customize() {
    customize=$(xdotool search --all --onlyvisible --pid "$tovrel_pid" --name '^Customize Tovrel$' 2>/dev/null | head -1)
    [ -n "$customize" ]
}

# find_studio: our process's mapped studio window (WM_WINDOW_ROLE "studio"), in $studio.
find_studio() {
    local w
    studio=""
    for w in $(xdotool search --all --onlyvisible --pid "$tovrel_pid" --name '.*' 2>/dev/null); do
        if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q '= "studio"$'; then
            studio=$w
            return 0
        fi
    done
    return 1
}
lacks_studio() { ! find_studio; }
