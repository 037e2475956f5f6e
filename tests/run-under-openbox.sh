#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) under a real window manager (openbox), on Qt's xcb platform, so that
# window frames, placement and the window manager's moves are those of a desktop. Exits 77 (a skip) when Xvfb or
# openbox is not installed (scripts/install-deps installs both).
#
#   tests/run-under-openbox.sh build/tests/test_app_WindowPlacement
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed (scripts/install-deps)"; exit 77; }
done

work="$(mktemp -d)"
xvfb=""
openbox=""
cleanup() {
    [ -n "$openbox" ] && kill "$openbox" 2> /dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox with its default settings, in a home of its own so no user's configuration applies.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" openbox --sm-disable > "$work/openbox.log" 2>&1 &
openbox=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" || {
    cat "$work/openbox.log"
    echo "openbox did not start"
    exit 1
}

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
