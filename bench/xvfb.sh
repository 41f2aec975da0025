# Shared by the start-up profiles: sourced, not run.
# need_tools PACKAGES TOOL...: ends the script when a tool is missing, naming
# the Debian packages that bring them.
need_tools() {
    hint=$1
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool is needed (apt-get install $hint)" >&2
            exit 2
        fi
    done
}

# start_xvfb FOLDER: a private X server; sets $xvfb (its process) and $display.
start_xvfb() {
    exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    i=0
    # It writes its display number once it listens.
    while [ ! -s "$1/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    display=:$(cat "$1/display")
}

# stop_xvfb: ends the server start_xvfb started.
stop_xvfb() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}
