# Fakes of the session's presence on the test's own buses (sourced). Needs `fail MESSAGE` and
# `until_true SECONDS COMMAND...` (services-lib.sh has both; with app-lib.sh, its `poll`).
# A logind (python3-dbusmock's template) on the system bus, and a desktop screen saver on the
# session bus; the caller stops them with `stop_presence` (in its EXIT trap).
presence_pids=()
presence_work=$TOVREL_DESKTOP_WORK

stop_presence() {
    local pid
    for pid in "${presence_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${presence_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    presence_pids=()
}

# start_logind SESSION...: logind with these sessions of seat0, none locked. The program asks
# for the session of XDG_SESSION_ID, or for "auto" without one.
start_logind() {
    /usr/bin/python3 -m dbusmock --system --template logind >"$presence_work/logind.log" 2>&1 &
    presence_pids+=("$!")
    until_true 10 dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
        org.freedesktop.DBus.Introspectable.Introspect || fail "the fake logind did not come up"
    local session
    for session in "$@"; do
        dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.DBus.Mock.AddSession "string:$session" string:seat0 "uint32:$(id -u)" \
            "string:$(id -un)" boolean:true >/dev/null || fail "the fake logind has no session $session"
    done
}

# set_locked SESSION true|false: the session's LockedHint.
set_locked() {
    dbus-send --system --print-reply --dest=org.freedesktop.login1 "/org/freedesktop/login1/session/$1" \
        org.freedesktop.login1.Session.SetLockedHint "boolean:$2" >/dev/null || fail "could not lock session $1"
}

# start_screensaver true|false: org.freedesktop.ScreenSaver whose GetActive answers from a file
# that `set_screensaver` changes.
start_screensaver() {
    set_screensaver "$1"
    /usr/bin/python3 -m dbusmock --session org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
        org.freedesktop.ScreenSaver >"$presence_work/screensaver.log" 2>&1 &
    presence_pids+=("$!")
    until_true 10 dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
        org.freedesktop.DBus.Introspectable.Introspect || fail "the fake screen saver did not come up"
    dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
        org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.ScreenSaver string:GetActive string: string:b \
        "string:ret = open('$presence_work/screensaver-active').read().strip() == 'true'" >/dev/null ||
        fail "the fake screen saver has no GetActive"
}
set_screensaver() { echo "$1" >"$presence_work/screensaver-active"; }

# set_test_moment IDLE SINCE_LAUNCH PERIOD: the file TOVREL_TEST_MOMENT names, replaced whole.
set_test_moment() {
    echo "$1 $2 $3" >"$TOVREL_TEST_MOMENT.new"
    mv -f "$TOVREL_TEST_MOMENT.new" "$TOVREL_TEST_MOMENT"
}
