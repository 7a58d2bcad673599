#!/usr/bin/env bash
# A phone answers, and leaves while its answer's box is still open; then the program is ended by Escape,
# by SIGTERM, by a window manager's close request or by the game's own end: status 0 each time.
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

# play_to_the_end: nobody buzzes any more; topic 1 whenever topics stand and Enter on every box, until the
# winner's box has closed and the program has ended.
play_to_the_end() {
    local deadline=$((SECONDS + 240)) found
    # The answer's box the phone left open is the first to close.
    E2E_TRACE_LINE=$((E2E_TRACE_LINE - 1))
    while game_running; do
        ((SECONDS < deadline)) || fail "the game did not reach its own end within 240 s"
        found=$(awk -v from="$E2E_TRACE_LINE" '
            NR > from && $1 == "trace" && ($3 == "box" || ($3 == "state" && $4 == "CTopic1")) { print NR, $3; exit }' \
            "$E2E_TMP/game.err")
        if [[ "$found" == *" box" ]]; then
            E2E_TRACE_LINE=$((${found% *} - 1))
            close_box ''
        elif [[ -n "$found" ]]; then
            E2E_TRACE_LINE=${found% *}
            wait_for_focus "$E2E_WINDOW"
            xdotool key 1
        fi
        sleep 0.05
    done
}

start_xvfb
for ending in escape sigterm close end; do
    # The rest of a game to its end takes minutes on the real timers; five times faster still leaves the phone
    # more than a second to answer.
    [[ $ending == end ]] && export QUILLFRAY_TEST_SPEED=5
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
        end) play_to_the_end ;;
    esac
    wait_for_exit 10
    [[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after the phone left and $ending"
    end_phone
    exec {to_phone}>&- {from_phone}<&-
    echo "ok: a phone left with its answer's box open; $ending ended the program with status 0"
done
