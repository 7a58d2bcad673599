#!/usr/bin/env bash
# A phone answers, and leaves while its answer's box is still open; then the program is ended by Escape,
# by SIGTERM or by a window manager's close request: status 0 each time, nothing left listening.
# Usage: phones_leave_then_end.sh PATH_TO_QUILLFRAY CLOSE_REQUEST PHONE_SOCKET
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
close_request=$2
phone_socket=$3
export QUILLFRAY_TRACE=1

phone_pid=
end_phone() {
    [[ -n "$phone_pid" ]] && { echo quit >&"$to_phone" 2>/dev/null || true; wait "$phone_pid" 2>/dev/null || true; }
    phone_pid=
}
trap 'end_phone; stop' EXIT
# phone COMMAND: one command to the phone, which must answer ok.
phone() {
    local answer
    echo "$*" >&"$to_phone"
    read -r -t 30 answer <&"$from_phone" || fail "the phone did not answer '$*'"
    [[ "$answer" == ok* ]] || fail "phone: $* -> $answer"
}

start_xvfb
for ending in escape sigterm close; do
    start_game "$program" --phones --listen 127.0.0.1 --port "$(free_port)"
    wait_for_window 15
    board_origin
    wait_for_focus "$E2E_WINDOW"
    E2E_TRACE_LINE=0
    join=$(sed -n 's/^Join at //p' "$E2E_TMP/game.out" | head -1)
    rm -f "$E2E_TMP/to" "$E2E_TMP/from"
    mkfifo "$E2E_TMP/to" "$E2E_TMP/from"
    "$phone_socket" "$join" <"$E2E_TMP/to" >"$E2E_TMP/from" 2>"$E2E_TMP/phone.err" &
    phone_pid=$!
    exec {to_phone}>"$E2E_TMP/to" {from_phone}<"$E2E_TMP/from"
    read -r -t 30 ready <&"$from_phone" && [[ "$ready" == "ok ready" ]] || fail "the phone did not connect"

    seat_two_players
    choose_topic 1 1
    phone seat left
    phone buzz
    next_trace state '^Answer$' 10
    phone answer 1
    next_trace box '^(CORRECT!|WRONG)$' 10
    phone leave
    sleep 0.3
    case $ending in
        escape) xdotool key Escape ;;
        sigterm) kill -TERM "$E2E_GAME_PID" ;;
        close) "$close_request" "$E2E_WINDOW" ;;
    esac
    wait_for_exit 10
    [[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after the phone left and $ending"
    end_phone
    exec {to_phone}>&- {from_phone}<&-
    echo "ok: a phone left with its answer's box open; $ending ended the program with status 0"
done
