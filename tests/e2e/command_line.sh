#!/usr/bin/env bash
# The options are read before any window: with no display at all, help and version
# print to standard output with status 0, and a bad option or factor gives one line
# naming the fault, then the usage, on standard error with status 2.
# Usage: command_line.sh PATH_TO_QUILLFRAY
set -euo pipefail

program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# case STATUS STREAM FIRST_LINE_PATTERN ARGS...: STREAM is out or err, the other one must stay empty.
case_() {
    local status=$1 stream=$2 pattern=$3 seen=0
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$@" \
        </dev/null >"$tmp/out" 2>"$tmp/err" || seen=$?
    local quiet=err
    [[ "$stream" == err ]] && quiet=out
    local why=
    if ((seen != status)); then
        why="status $seen, expected $status"
    elif [[ -s "$tmp/$quiet" ]]; then
        why="std$quiet is not empty"
    elif ! head -1 "$tmp/$stream" | grep -qE -- "$pattern"; then
        why="first line of std$stream does not match /$pattern/"
    elif ((status == 2)) && ! grep -q '^Usage: ' "$tmp/err"; then
        why="no usage after the error line"
    fi
    if [[ -n "$why" ]]; then
        echo "FAIL: quillfray $*: $why" >&2
        sed 's/^/  out| /' "$tmp/out" >&2
        sed 's/^/  err| /' "$tmp/err" >&2
        failures=$((failures + 1))
    else
        echo "ok: quillfray $* -> $status, $(head -1 "$tmp/$stream")"
    fi
}

case_ 0 out '^Usage: .*quillfray \[options\]$' --help
case_ 0 out '^Usage: ' -h
case_ 0 out '^quillfray [0-9]+\.[0-9]+\.[0-9]+$' --version
case_ 0 out '^quillfray [0-9]' -v
case_ 2 err "^quillfray: Unknown option 'fullscreen'\.$" --fullscreen
case_ 2 err "^quillfray: unexpected argument 'two'\.$" two
case_ 2 err "^quillfray: Missing value after '--scale'\.$" --scale
for factor in 0.5 4.01 5 -2 two 2x nan inf ''; do
    case_ 2 err "^quillfray: --scale takes a number from 1 to 4, .*, not '$factor'\.$" --scale "$factor"
done
case_ 0 out '^# A Quillfray! question pack' --export-pack
case_ 2 err "^quillfray: Missing value after '--pack'\.$" --pack
# A good factor passes the options and reaches the display check, which ends it with status 1.
for factor in 1 1.5 4; do
    case_ 1 err 'no display' --scale "$factor"
done
case_ 1 err 'no display' "--scale=2.25"

((failures == 0)) || { echo "$failures case(s) failed" >&2; exit 1; }
