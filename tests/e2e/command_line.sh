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

# The phones' options. A fault in them is one line on standard error with status 2, before any window; the
# listening checks come before the display check, so they are seen here without one.
one_line() {
    local pattern=$1 seen=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$@" \
        </dev/null >"$tmp/out" 2>"$tmp/err" || seen=$?
    if ((seen != 2)) || [[ -s "$tmp/out" ]] || [[ $(wc -l <"$tmp/err") != 1 ]] || ! grep -qE -- "$pattern" "$tmp/err"; then
        echo "FAIL: quillfray $*: status $seen, expected 2 and one line /$pattern/" >&2
        sed 's/^/  out| /' "$tmp/out" >&2
        sed 's/^/  err| /' "$tmp/err" >&2
        failures=$((failures + 1))
    else
        echo "ok: quillfray $* -> 2, $(cat "$tmp/err")"
    fi
}
for port in 0 65536 -1 x 8642x ''; do
    case_ 2 err "^quillfray: --port takes a whole number from 1 to 65535, not '$port'\.$" --phones --port "$port"
done
case_ 2 err "^quillfray: --port and --listen go with --phones\.$" --port 9000
case_ 2 err "^quillfray: --port and --listen go with --phones\.$" --listen 127.0.0.1
one_line "^quillfray: --listen takes an address of this machine such as 127\.0\.0\.1 .*, not 'nowhere'\.$" \
    --phones --listen nowhere
# 192.0.2.1 is kept for documentation: never a real machine's.
one_line "^quillfray: cannot listen for phones on 192\.0\.2\.1 port 8642: .*\.$" --phones --listen 192.0.2.1
# A port someone else holds.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(30)' >"$tmp/held" &
holder=$!
for _ in $(seq 50); do [[ -s "$tmp/held" ]] && break; sleep 0.1; done
held=$(cat "$tmp/held")
one_line "^quillfray: cannot listen for phones on 127\.0\.0\.1 port $held: .*in use\.$" \
    --phones --listen 127.0.0.1 --port "$held"
kill "$holder"
wait "$holder" 2>/dev/null || true
# Good phones' options pass on to the display check; the trial socket is closed again.
case_ 1 err 'no display' --phones --listen 127.0.0.1 --port "$held"

((failures == 0)) || { echo "$failures case(s) failed" >&2; exit 1; }
