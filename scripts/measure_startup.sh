#!/usr/bin/env bash
# Start-up of the game against a bare Qt window on a private Xvfb: median first paint and peak memory of 5 runs
# (RUNS=n for more), and of the game with the exported Hamlet pack (--pack) beside it.
# Usage: scripts/measure_startup.sh [BUILD_DIR]   (default: build/release; needs Xvfb and /usr/bin/time)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}

for tool in Xvfb /usr/bin/time cmake ninja; do
    command -v "$tool" >/dev/null || { echo "measure_startup: $tool is missing" >&2; exit 1; }
done

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillfray bare_window >/dev/null

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts connections.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/displayfd" 2>"$tmp/xvfb.err" &
xvfb_pid=$!
read -r -t 15 display <"$tmp/displayfd" || { echo "measure_startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure NAME PROGRAM [ARGS...]: one table row.
measure() {
    local name=$1 program=$2 i out
    shift 2
    : >"$tmp/ms"
    : >"$tmp/kb"
    for ((i = 0; i < runs; i++)); do
        out=$(QUILLFRAY_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f 'peak-rss-kb %M' "$program" "$@" 2>&1) ||
            { echo "measure_startup: $name failed: $out" >&2; exit 1; }
        awk '$1 == "first-paint-ms" { print $2 }' <<<"$out" >>"$tmp/ms"
        awk '$1 == "peak-rss-kb" { print $2 }' <<<"$out" >>"$tmp/kb"
    done
    printf '%-18s %18s %18s\n' "$name" "$(median <"$tmp/ms")" \
        "$(median <"$tmp/kb" | awk '{ printf "%.1f", $1 / 1024 }')"
}

printf '%-18s %18s %18s\n' program first-paint-ms peak-rss-mb
measure bare_window "$build/bench/bare_window"
measure quillfray "$build/src/app/quillfray"
"$build/src/app/quillfray" --export-pack >"$tmp/hamlet.toml"
measure "quillfray --pack" "$build/src/app/quillfray" --pack "$tmp/hamlet.toml"
