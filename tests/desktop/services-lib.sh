# Shared steps of the sound, full-screen video and reduced-motion desktop tests (sourced).
# Needs `test_name` and the harness's environment.
work=$TOVREL_DESKTOP_WORK
pids=() # processes the test started, stopped at the end

stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT

# fail MESSAGE: ends the test; the last lines of $fail_log (when set) follow the message.
fail() {
    echo "$test_name: $*" >&2
    if [ -n "${fail_log:-}" ]; then tail -n 5 "$fail_log" >&2 2>/dev/null || true; fi
    exit 1
}

# until_true SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds.
until_true() {
    local tries=$(($1 * 50))
    shift
    for ((n = 0; n < tries; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    return 1
}

size_at_least() { [ "$(stat -c %s "$1")" -ge "$2" ]; }

# peak FILE FROM TO: the largest absolute 16-bit sample between two byte offsets of a recording.
peak() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys, array
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) & ~1:int(sys.argv[3]) & ~1]
print(max((abs(s) for s in array.array('h', data)), default=0))
PY
}

# record FILE: the null sink's monitor as 16-bit mono at 44.1 kHz, from its first quarter second.
record() {
    : >"$1"
    parec -d null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=20 >"$1" &
    recorder=$!
    pids+=("$recorder")
    until_true 10 size_at_least "$1" 22050 || fail "parec records nothing"
}

# mock BUS NAME PATH INTERFACE METHOD IN OUT CODE: a python3-dbusmock service with one method.
mock() {
    local bus=$1 name=$2 path=$3 interface=$4 method=$5 in=$6 out=$7 code=$8
    /usr/bin/python3 -m dbusmock "--$bus" "$name" "$path" "$interface" >"$work/mock-$name.log" 2>&1 &
    pids+=("$!")
    until_true 10 dbus-send "--$bus" --print-reply --dest="$name" "$path" org.freedesktop.DBus.Introspectable.Introspect ||
        fail "the fake $name did not come up"
    dbus-send "--$bus" --print-reply --dest="$name" "$path" org.freedesktop.DBus.Mock.AddMethod \
        "string:$interface" "string:$method" "string:$in" "string:$out" "string:$code" >/dev/null
}

# A fake GNOME session whose IsInhibited answers from $work/gnome-inhibited ("1": idle inhibited).
fake_gnome_session() {
    echo "$1" >"$work/gnome-inhibited"
    mock session org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager IsInhibited u b \
        "ret = open('$work/gnome-inhibited').read().strip() == '1' and (args[0] & 8) != 0"
}

# start_window NAME X Y: our window program, 500 x 400 at that place; `tell NAME COMMAND` drives it.
start_window() {
    mkfifo "$work/$1.in"
    "$window_program" "$2" "$3" 500 400 <"$work/$1.in" >"$work/$1.out" &
    pids+=("$!")
    eval "exec {fd_$1}>\"$work/$1.in\""
    until_true 10 grep -q '^ready' "$work/$1.out" || fail "the window $1 did not come up"
    local id
    id=$(printf '0x%x' "$(window_id "$1")")
    until_true 10 bash -c "xprop -root _NET_CLIENT_LIST_STACKING | grep -qw $id" || fail "the window $1 is not listed"
}
window_id() { cut -d' ' -f2 "$work/$1.out"; }
tell() { local fd="fd_$1"; echo "$2" >&"${!fd}"; }
is_fullscreen() { xprop -id "$(window_id "$1")" _NET_WM_STATE | grep -q FULLSCREEN; }
is_not_fullscreen() { ! is_fullscreen "$1"; }
