#!/usr/bin/env bash
# The phones on the real program. Without --phones the program opens no socket at all. With --phones
# --listen 127.0.0.1 it prints the join address, serves the page there, shows the join window large in the
# middle of the screen until the count and then beside the board without covering it, never moving the
# board, and passes on the keys it is given; Escape, SIGTERM or a
# window manager's close request for the board end it with status 0, nothing left listening.
# Usage: phones_join.sh PATH_TO_QUILLFRAY CLOSE_REQUEST
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
close_request=$2

# listening PID: how many listening TCP sockets the process holds.
listening() {
    local inodes
    inodes=$(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n' | sort -u)
    [[ -z "$inodes" ]] && { echo 0; return; }
    awk 'NR == FNR { own[$1] = 1; next } FNR > 1 && $4 == "0A" && ($10 in own) { n++ } END { print n + 0 }' \
        <(echo "$inodes") /proc/net/tcp /proc/net/tcp6
}

# port_open PORT: whether something accepts connections there.
port_open() { python3 -c 'import socket, sys; s = socket.socket(); s.settimeout(2); sys.exit(s.connect_ex(("127.0.0.1", int(sys.argv[1]))))' "$1"; }

# large_before_the_count JOIN: before the count the join window stands in the middle of the screen, at
# least 85% of its height, so that its code scans from a seat.
large_before_the_count() {
    local jx jy jw jh
    read -r jx jy jw jh <<<"$(window_geometry "$1")"
    ((jh * 100 >= E2E_SCREEN_H * 85)) || fail "the join window is $jw x $jh before the count on a ${E2E_SCREEN_H}-high screen"
    local centre=$((jx + jw / 2))
    ((centre - E2E_SCREEN_W / 2 <= 2 && E2E_SCREEN_W / 2 - centre <= 2)) ||
        fail "the join window $jx $jy $jw $jh is not centred before the count"
}
# beside_the_board JOIN: once counted, the join window stands beside the board, not over it.
beside_the_board() {
    local bx by bw bh jx jy jw jh deadline=$((SECONDS + 5))
    read -r bx by bw bh <<<"$without"
    while :; do
        read -r jx jy jw jh <<<"$(window_geometry "$1")"
        ((jx >= bx + bw || jx + jw <= bx || jy >= by + bh || jy + jh <= by)) && return 0
        ((SECONDS < deadline)) || fail "the join window $jx $jy $jw $jh covers the board $without after the count"
        sleep 0.05
    done
}

open_board "$program"
board_origin
without=$(window_geometry "$E2E_WINDOW")
[[ $(listening "$E2E_GAME_PID") == 0 ]] || fail "the program listens without --phones"
[[ -z $(xdotool search --name '^Quillfray! phones$' 2>/dev/null) ]] || fail "a join window without --phones"
xdotool key Escape
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after Escape"
echo "ok: without --phones no socket listens and no join window shows"

for ending in sigterm escape close; do
    port=$(free_port)
    start_game "$program" --phones --listen 127.0.0.1 --port "$port"
    wait_for_window 15
    wait_for_focus "$E2E_WINDOW"
    line=$(head -1 "$E2E_TMP/game.out")
    [[ "$line" =~ ^Join\ at\ http://127\.0\.0\.1:$port/#([A-Za-z0-9_-]{22})$ ]] || fail "join line: '$line'"
    [[ $(listening "$E2E_GAME_PID") == 1 ]] || fail "not one listening socket with --phones"
    page=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
        "http://127.0.0.1:$port/")
    [[ "$page" == *'<title>Quillfray!</title>'* ]] || fail "the page is not served"

    [[ $(window_geometry "$E2E_WINDOW") == "$without" ]] || fail "the board moved: $(window_geometry "$E2E_WINDOW"), was $without"
    join=$(xdotool search --onlyvisible --name '^Quillfray! phones$' | head -1)
    [[ -n "$join" ]] || fail "no join window"
    large_before_the_count "$join"

    if [[ $ending == sigterm ]]; then
        kill -TERM "$E2E_GAME_PID"
    elif [[ $ending == close ]]; then
        "$close_request" "$E2E_WINDOW"
    else
        # The join window given the keyboard, as a click gives it under a window manager: keys still play.
        xdotool windowfocus --sync "$join"
        xdotool key 2
        next_trace state '^Name$' 5
        beside_the_board "$join"
        xdotool windowfocus --sync "$join"
        xdotool key Escape
    fi
    wait_for_exit
    [[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after $ending"
    ! port_open "$port" || fail "port $port still open after $ending"
    echo "ok: --phones prints '$line', serves the page, shows the join window large before the count$([[ $ending == escape ]] && echo ' and beside the board after it'); $ending ends it with 0"
done

# At any --scale the code stands as large before the count: the board grows, the screen does not.
start_game "$program" --phones --listen 127.0.0.1 --port "$(free_port)" --scale 2
wait_for_window 15
join=$(xdotool search --onlyvisible --name '^Quillfray! phones$' | head -1)
[[ -n "$join" ]] || fail "no join window at --scale 2"
large_before_the_count "$join"
scaled_join=$(window_geometry "$join")
kill -TERM "$E2E_GAME_PID"
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after SIGTERM at --scale 2"
echo "ok: at --scale 2 the join window stands at $scaled_join (x y width height) before the count"
