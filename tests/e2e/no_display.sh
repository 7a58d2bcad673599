#!/usr/bin/env bash
# Without a display it can reach the program says so in one line and ends with
# status 1, instead of aborting inside the toolkit: no display named at all, an
# X display with no server there, a stale Wayland socket name, both.
# Usage: no_display.sh PATH_TO_QUILLFRAY
set -euo pipefail

program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
err="$tmp/stderr"
mkdir -m 700 "$tmp/runtime"

# An X display number nobody serves: no socket, no lock file.
n=99
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do
    n=$((n + 1))
done
unreachable=":$n"

cases=(
    "nothing named|"
    "DISPLAY=$unreachable|DISPLAY=$unreachable"
    "stale WAYLAND_DISPLAY|WAYLAND_DISPLAY=wayland-stale XDG_SESSION_TYPE=wayland"
    "stale WAYLAND_DISPLAY and DISPLAY=$unreachable|WAYLAND_DISPLAY=wayland-stale DISPLAY=$unreachable"
)
for c in "${cases[@]}"; do
    what=${c%%|*}
    read -r -a settings <<<"${c#*|}"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$tmp/runtime" \
        "${settings[@]}" timeout 10 "$program" </dev/null >/dev/null 2>"$err" || status=$?

    show() {
        echo "FAIL ($what): $*" >&2
        echo "--- stderr" >&2
        cat "$err" >&2
        exit 1
    }
    ((status == 1)) || show "exit status $status, expected 1"
    lines=$(grep -c . "$err" || true)
    ((lines == 1)) || show "$lines lines on stderr, expected one"
    grep -qi display "$err" || show "the message does not mention a display"
    echo "ok ($what): $(cat "$err")"
done
