#!/usr/bin/env bash
# Without any display the program says so in one line and ends with status 1,
# instead of aborting inside the toolkit.
# Usage: no_display.sh PATH_TO_QUILLFRAY
set -euo pipefail

program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" </dev/null >/dev/null 2>"$err" || status=$?

show() {
    echo "FAIL: $*" >&2
    echo "--- stderr" >&2
    cat "$err" >&2
    exit 1
}
((status == 1)) || show "exit status $status, expected 1"
lines=$(grep -c . "$err" || true)
((lines == 1)) || show "$lines lines on stderr, expected one"
grep -qi display "$err" || show "the message does not mention a display"
echo "ok: $(cat "$err")"
