# Helpers of the program's own desktop tests (sourced).

# poll SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; fails after SECONDS.
poll() {
    local tries=$(($1 * 50))
    shift
    for ((n = 0; n < tries; n++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.02
    done
    return 1
}

fail() {
    echo "$test_name: $*" >&2
    exit 1
}

# The visible windows of process PID whose title is exactly TITLE.
windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null
}
has_window() { [ -n "$(windows_of "$1" "$2")" ]; }
lacks_window() { [ -z "$(windows_of "$1" "$2")" ]; }

# The frame of window W (client position less its frame extents): "x y width height".
frame_of() {
    local w=$1 x y width height info
    info=$(xwininfo -id "$w")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    local extents left=0 right=0 top=0 bottom=0
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    if [ -n "$extents" ]; then IFS=, read -r left right top bottom <<<"$extents"; fi
    echo $((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))
}

# The settings document as JSON (the user defaults keep it as base64 data).
settings_json() {
    /usr/bin/python3 - "$XDG_CONFIG_HOME" <<'PY'
import base64, glob, json, sys
for path in glob.glob(sys.argv[1] + "/*/defaults.json"):
    document = json.load(open(path))
    print(base64.b64decode(document["com.tovrel.settings.v1"]["data"]).decode())
PY
}

# settings_has PYTHON-EXPRESSION: true when the expression holds of the document `s`.
settings_has() {
    local json
    json=$(settings_json) || return 1
    [ -n "$json" ] || return 1
    /usr/bin/python3 -c "import json,sys; s=json.loads(sys.argv[1]); sys.exit(0 if ($1) else 1)" "$json"
}

# Ends process PID with SIGTERM and checks that it exits with status 0.
stop_cleanly() {
    kill -TERM "$1"
    local status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "exited with status $status on SIGTERM"
}

# start_sni_host: a StatusNotifierWatcher of the test on the session bus, before the program
# starts (the tray decides its path when it is made).
start_sni_host() {
    sni_items="$TOVREL_DESKTOP_WORK/sni-items"
    "$(dirname "${BASH_SOURCE[0]}")/sni-host.py" watch "$sni_items" &
    sni_host_pid=$!
    watcher_up() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.kde.StatusNotifierWatcher | grep -q true
    }
    poll 10 watcher_up || fail "the test's StatusNotifierWatcher did not come up"
}

# sni_item: the bus name of the first item registered with the test's watcher.
sni_item() {
    [ -s "$sni_items" ] && head -n 1 "$sni_items"
}

# The helper beside this file, wherever the script that sources it lies.
sni() {
    "$(dirname "${BASH_SOURCE[0]}")/sni-host.py" "$@"
}

# window_with_role PID ROLE: the first visible window of process PID whose WM_WINDOW_ROLE is ROLE.
window_with_role() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" '' 2>/dev/null); do
        if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$2\"\$"; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
has_role() { window_with_role "$1" "$2" >/dev/null; }
lacks_role() { ! window_with_role "$1" "$2" >/dev/null; }
