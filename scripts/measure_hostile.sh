#!/usr/bin/env bash
# Hostile clients against --phones on 127.0.0.1, under a private Xvfb: memory with an endless header,
# idle connections and when they are closed, CPU with 1,100 idle connections at 1,024 open files and a
# phone joining meanwhile, and the warning lines printed. Loopback only; every step is bounded.
# Usage: scripts/measure_hostile.sh PATH_TO_QUILLFRAY PATH_TO_PHONE_SOCKET
set -euo pipefail
program=$1
phone_socket=$2
tmp=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
read -r -t 15 n <"$tmp/display"
trap 'kill $game $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
# The game under the common desktop limit: 1,024 open files, soft and hard.
(ulimit -n 1024 && DISPLAY=":$n" QT_QPA_PLATFORM=xcb exec "$program" --phones --listen 127.0.0.1 --port "$port" \
    >"$tmp/out" 2>"$tmp/err") &
game=$!
sleep 3
rss() { awk '/VmRSS/ { print int($2 / 1024) }' "/proc/$game/status"; }
cpu() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }

echo "memory before: $(rss) MiB"
python3 - "$port" <<'PY'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Endless: ")
sent, lot = 0, b"x" * 65536
try:
    while sent < 200 * 1024 * 1024:
        s.sendall(lot)
        sent += len(lot)
except OSError as e:
    print(f"endless header: closed after {sent // 1024} KiB sent ({e.__class__.__name__})")
else:
    print(f"endless header: all {sent // 1048576} MiB sent, never closed")
PY
echo "memory after the endless header: $(rss) MiB"

python3 -c '
import socket, sys, time
port, n, hold = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
socks = []
for _ in range(n):
    s = socket.socket(); s.setblocking(False)
    try: s.connect(("127.0.0.1", port))
    except BlockingIOError: pass
    socks.append(s)
time.sleep(hold)
' "$port" 1100 16 &
idle=$!
sleep 1
held() { ss -tn state established "( sport = :$port )" | tail -n +2 | wc -l; }
echo "1,100 idle connections at 1,024 open files: $(held) held after 1 s"
before=$(cpu)
sleep 5
after=$(cpu)
echo "CPU over 5 s with them: $(((after - before) * 100 / 500)) % of one core ($(held) held)"
start=$(date +%s%N)
join=$(sed -n 's/^Join at //p' "$tmp/out")
{ sleep 20; echo quit; } | timeout 25 "$phone_socket" "$join" >"$tmp/phone" &
phone=$!
for _ in $(seq 1 200); do grep -q "ok ready" "$tmp/phone" && break; sleep 0.1; done
if grep -q "ok ready" "$tmp/phone"; then
    echo "a phone joined meanwhile after $((($(date +%s%N) - start) / 1000000)) ms"
else
    echo "a phone could not join within 20 s"
fi
sleep 6
echo "12 s after they came: $(held) connections held (the phone's included)"
kill "$phone" "$idle" 2>/dev/null || true
wait "$idle" 2>/dev/null || true
echo "warning lines on stderr: $(grep -vc '^QStandardPaths' "$tmp/err" || true)"
grep -v '^QStandardPaths' "$tmp/err" | sort | uniq -c | sort -rn | head -5
