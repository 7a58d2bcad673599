#!/usr/bin/env bash
# What the game costs while nobody touches it, beside a bare frameless Qt window, on one private Xvfb:
#   - time to first paint (launch to painted frame) and peak RSS, PAIRS runs of each, alternately;
#   - for each of PAIRS rounds, alternately: the bare window left alone, then the game waiting at the count
#     question, at the topic choice (2 players named, welcome scrolled), and during the reading countdown of
#     question 1 (topic 1 chosen, cards played; 14 s, as the countdown lasts 15): CPU share, wakeups per second
#     (voluntary context switches of all threads) and all context switches per second;
#   - from the same games, how long the welcome scroll, the cards and the reading countdown take.
# With a second build directory (say, one built from an older commit), its game is measured in every round too.
# Usage: scripts/measure_idle.sh [BUILD_DIR [BASELINE_BUILD_DIR]]   (default build/release; PAIRS=10, WAIT_S=20)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
baseline=${2:-}
pairs=${PAIRS:-10}
wait_s=${WAIT_S:-20}
# The reading countdown lasts 15 s; its window must end before the countdown does.
countdown_s=14

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillfray bare_window >/dev/null
bare="$build/bench/bare_window"
programs=(game)
declare -A binary=([game]="$build/src/app/quillfray")
if [[ -n "$baseline" ]]; then
    [[ -x "$baseline/src/app/quillfray" ]] || { echo "measure_idle: no game in $baseline" >&2; exit 1; }
    programs+=(baseline)
    binary[baseline]="$baseline/src/app/quillfray"
fi

# shellcheck source=../tests/e2e/lib.sh
E2E_NAME=measure_idle source "$root/tests/e2e/lib.sh"
# shellcheck source=process_sample.sh
source "$root/scripts/process_sample.sh"
command -v /usr/bin/time >/dev/null || fail "/usr/bin/time is missing"
running=
end_running() {
    if [[ -n "$running" ]] && kill -0 "$running" 2>/dev/null; then
        kill "$running" 2>/dev/null || true
        wait "$running" 2>/dev/null || true
    fi
    running=
}
trap 'end_running; stop' EXIT
start_xvfb
results="$E2E_TMP/results"
: >"$results"
# record WHO FIGURE VALUE
record() { echo "$1 $2 $3" >>"$results"; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# startup WHO PROGRAM: one launch to the first painted frame.
startup() {
    local t0 out paint
    t0=$(now_us)
    out=$(QUILLFRAY_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f 'peak-rss-kb %M' "$2" 2>&1) || fail "$1 failed: $out"
    paint=$(awk '$1 == "first-paint-clock-us" { print $2 }' <<<"$out")
    [[ -n "$paint" ]] || fail "$1 printed no first paint: $out"
    record "$1" first-paint-ms "$(((paint - t0) / 1000)).$(((paint - t0) % 1000 / 100))"
    record "$1" peak-rss-mb "$(awk '$1 == "peak-rss-kb" { printf "%.1f", $2 / 1024 }' <<<"$out")"
}

# idle WHO WAIT PID SECONDS: CPU share, wakeups and all context switches per second of PID over the next SECONDS.
idle() {
    local a b
    read -r -a a <<<"$(sample "$3")"
    sleep "$4"
    read -r -a b <<<"$(sample "$3")"
    record "$1" "$2-cpu-%" "$(awk -v d=$((b[0] - a[0])) -v s="$4" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')"
    record "$1" "$2-wakeups/s" "$(awk -v d=$((b[1] - a[1])) -v s="$4" 'BEGIN { printf "%.2f", d / s }')"
    record "$1" "$2-switches/s" \
        "$(awk -v d=$((b[1] + b[2] - a[1] - a[2])) -v s="$4" 'BEGIN { printf "%.2f", d / s }')"
}

# peak_rss WHO FIGURE PID: the most memory PID has held so far.
peak_rss() { record "$1" "$2" "$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$3/status")"; }

idle_bare() {
    : >"$E2E_TMP/bare.out"
    "$bare" >"$E2E_TMP/bare.out" 2>&1 &
    running=$!
    local deadline=$((SECONDS + 15))
    until grep -q first-paint "$E2E_TMP/bare.out"; do
        ((SECONDS < deadline)) || fail "the bare window did not paint"
        sleep 0.05
    done
    sleep 1
    idle bare count "$running" "$wait_s"
    peak_rss bare idle-peak-rss-mb "$running"
    end_running
    # One stretch left alone stands beside each of the game's waits.
    local figure
    for figure in count-cpu-% count-wakeups/s count-switches/s; do
        awk -v f="$figure" '$1 == "bare" && $2 == f { v = $3 } END { print v }' "$results" |
            while read -r value; do
                record bare "topics${figure#count}" "$value"
                record bare "countdown${figure#count}" "$value"
            done
    done
}

trace="$E2E_TMP/game.err"
# wait_trace PATTERN [COUNT]: waits until the game has traced PATTERN COUNT times.
wait_trace() {
    local deadline=$((SECONDS + 15))
    until (($(grep -c "$1" "$trace") >= ${2:-1})); do
        ((SECONDS < deadline)) || fail "no trace line '$1'"
        sleep 0.01
    done
}
# at EVENT WHAT [NTH]: the game's milliseconds at its NTH trace line "EVENT WHAT".
at() { awk -v e="$1" -v w="$2" -v n="${3:-1}" '$1 == "trace" && $3 == e && $4 == w && ++k == n { print $2 }' "$trace"; }

# idle_game WHO PROGRAM: one game from the count question to the reading countdown of question 1.
idle_game() {
    local who=$1 t0 t1 deadline
    QUILLFRAY_TRACE=1 "$2" >"$E2E_TMP/game.out" 2>"$trace" &
    running=$!
    E2E_GAME_PID=$running
    wait_for_window 15
    wait_for_focus "$E2E_WINDOW"
    sleep 1
    idle "$who" count "$running" "$wait_s"

    xdotool key 2
    for name in Ann Bob; do
        sleep 1.5
        xdotool type --delay 20 "$name"
        xdotool key Return
    done
    wait_trace "show frmGame" 2
    wait_trace "state CTopic1"
    sleep 1
    idle "$who" topics "$running" "$wait_s"

    wait_for_focus "$E2E_WINDOW"
    xdotool key 1
    wait_trace "show frmGame" 3
    t0=$(now_us)
    idle "$who" countdown "$running" "$countdown_s"
    # The countdown ends in a box that names the right answer.
    deadline=$((SECONDS + 10))
    until xdotool search --onlyvisible --name '^Quillfray$' >/dev/null 2>&1; do
        ((SECONDS < deadline)) || fail "$who: the countdown did not end"
        sleep 0.01
    done
    t1=$(now_us)
    peak_rss "$who" idle-peak-rss-mb "$running"
    record "$who" welcome-ms $(($(at state CTopic) - $(at show frmBlack 1)))
    record "$who" cards-ms $(($(at show frmGame 3) - $(at show frmBlack 2)))
    record "$who" countdown-ms $(((t1 - t0) / 1000))
    end_running
    E2E_GAME_PID=
}

echo "measure_idle: $pairs pairs on $DISPLAY; this takes about $((pairs * (wait_s * (1 + 2 * ${#programs[@]}) + 35 * ${#programs[@]}) / 60)) minutes" >&2
for ((i = 0; i < pairs; i++)); do
    startup bare "$bare"
    for who in "${programs[@]}"; do
        startup "$who" "${binary[$who]}"
    done
done
for ((i = 1; i <= pairs; i++)); do
    echo "round $i of $pairs" >&2
    idle_bare
    for who in "${programs[@]}"; do
        idle_game "$who" "${binary[$who]}"
    done
done

# The table: median of each figure per program, and its ratio to the bare window's where that means something.
awk -v progs="bare ${programs[*]}" -v pairs="$pairs" '
    { v[$1, $2] = v[$1, $2] " " $3 }
    function median(list,    a, k, i, j, t) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return k == 0 ? "" : (k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2)
    }
    END {
        n = split("first-paint-ms peak-rss-mb count-cpu-% count-wakeups/s count-switches/s topics-cpu-% " \
                  "topics-wakeups/s topics-switches/s countdown-cpu-% countdown-wakeups/s countdown-switches/s " \
                  "idle-peak-rss-mb welcome-ms cards-ms countdown-ms", order, " ")
        np = split(progs, p, " ")
        printf "%-22s", "median of " pairs
        for (i = 1; i <= np; i++) printf " %12s", p[i]
        for (i = 2; i <= np; i++) printf " %12s", p[i] "/bare"
        printf "\n"
        for (r = 1; r <= n; r++) {
            f = order[r]
            printf "%-22s", f
            for (i = 1; i <= np; i++) { m[i] = median(v[p[i], f]); printf " %12s", m[i] == "" ? "-" : m[i] }
            for (i = 2; i <= np; i++)
                printf " %12s", (m[1] == "" || m[1] + 0 == 0) ? "-" : sprintf("%.2f", m[i] / m[1])
            printf "\n"
        }
    }' "$results"
echo "wakeups: voluntary context switches; switches: voluntary and involuntary; idle-peak-rss: VmHWM once the"
echo "countdown has run (the bare window: after its stretch alone, which stands beside every wait)."
echo "Designed: welcome 780 ms, cards 2630 ms, countdown 15000 ms."
