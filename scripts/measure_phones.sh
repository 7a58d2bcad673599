#!/usr/bin/env bash
# What the phones cost the game while it waits for a topic with three players named, on a private Xvfb:
# CPU share and wakeups per second (voluntary context switches of all threads) of the game without
# --phones, with --phones and no phone, and with three phones seated (phones that only answer pings and the game's time requests);
# then the phone page's size and a tap's latency on loopback (bench/phone_latency).
# Usage: scripts/measure_phones.sh [BUILD_DIR]   (default build/release; ROUNDS=3, WAIT_S=20)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
rounds=${ROUNDS:-3}
wait_s=${WAIT_S:-20}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillfray phone_clients phone_latency >/dev/null

# shellcheck source=../tests/e2e/lib.sh
E2E_NAME=measure_phones source "$root/tests/e2e/lib.sh"
# shellcheck source=process_sample.sh
source "$root/scripts/process_sample.sh"
clients=
end_clients() {
    if [[ -n "$clients" ]] && kill -0 "$clients" 2>/dev/null; then
        kill "$clients" 2>/dev/null || true
        wait "$clients" 2>/dev/null || true
    fi
    clients=
}
trap 'end_clients; stop' EXIT
start_xvfb
results="$E2E_TMP/results"
: >"$results"

# idle WHO PID: CPU share and wakeups per second over WAIT_S seconds.
idle() {
    local a b
    read -r -a a <<<"$(sample "$2")"
    sleep "$wait_s"
    read -r -a b <<<"$(sample "$2")"
    echo "$1 cpu-% $(awk -v d=$((b[0] - a[0])) -v s="$wait_s" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')" >>"$results"
    echo "$1 wakeups/s $(awk -v d=$((b[1] - a[1])) -v s="$wait_s" 'BEGIN { printf "%.2f", d / s }')" >>"$results"
}

# to_topics ARGS...: the game started with ARGS, three players named at the keyboard, the topics up.
to_topics() {
    E2E_TRACE_LINE=0
    start_game "$build/src/app/quillfray" "$@"
    wait_for_window 15
    wait_for_focus "$E2E_WINDOW"
    xdotool key 3
    for name in Ann Bob Cy; do
        sleep 1.5
        xdotool type --delay 20 "$name"
        xdotool key Return
    done
    next_trace state '^CTopic1$' 20
    next_trace show '^frmGame$' 20
    sleep 1
}

end_game() {
    end_clients
    kill "$E2E_GAME_PID" 2>/dev/null || true
    wait "$E2E_GAME_PID" 2>/dev/null || true
    E2E_GAME_PID=
}

for ((i = 1; i <= rounds; i++)); do
    echo "round $i of $rounds" >&2
    to_topics
    idle no-phones-option "$E2E_GAME_PID"
    end_game

    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    to_topics --phones --listen 127.0.0.1 --port "$port"
    idle phones-none-joined "$E2E_GAME_PID"
    "$build/bench/phone_clients" "$(sed -n 's/^Join at //p' "$E2E_TMP/game.out")" left middle right \
        >"$E2E_TMP/clients.out" 2>&1 &
    clients=$!
    deadline=$((SECONDS + 10))
    until grep -qs 'seated 3' "$E2E_TMP/clients.out"; do
        ((SECONDS < deadline)) || fail "the three phones were not seated: $(cat "$E2E_TMP/clients.out")"
        sleep 0.1
    done
    sleep 2
    idle three-phones "$E2E_GAME_PID"
    end_game
done

echo "at the topic choice, median of $rounds runs of ${wait_s} s:"
awk '{ v[$1 " " $2] = v[$1 " " $2] " " $3 }
    END {
        for (k in v) {
            n = split(v[k], a, " ")
            for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
            printf "  %-32s %s\n", k, (n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2)
        }
    }' "$results" | sort
echo "phone page: $(cat "$root"/web/index.html "$root"/web/phone.css "$root"/web/phone.js | wc -c) bytes" \
    "(index.html $(wc -c <"$root/web/index.html"), phone.css $(wc -c <"$root/web/phone.css")," \
    "phone.js $(wc -c <"$root/web/phone.js"))"
QT_QPA_PLATFORM=offscreen "$build/bench/phone_latency" 1000 2>/dev/null
