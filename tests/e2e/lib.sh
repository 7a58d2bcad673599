# shellcheck shell=bash disable=SC2034  # globals are read by the tests sourcing this
# Helpers for driving the real program on a private X server with real key
# presses. Source this file, call start_xvfb, then start_game.
#
# Everything a test leaves behind (Xvfb, the game, temporary files) is ended by
# the EXIT trap set here, whatever way the test ends.

set -euo pipefail

E2E_SCREEN_W=${E2E_SCREEN_W:-1024}
E2E_SCREEN_H=${E2E_SCREEN_H:-768}
E2E_TWIPS_PER_PIXEL=15
E2E_TITLE='Quillfray!'
# Message boxes carry the program's short name.
E2E_BOX_TITLE='Quillfray'

for tool in Xvfb xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

E2E_TMP=$(mktemp -d)
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
E2E_XVFB_PID=
E2E_GAME_PID=
E2E_GAME_STATUS=
E2E_SHOT=
E2E_WINDOW=
# The board's top-left corner on the screen, set by board_origin.
E2E_BOARD_X=
E2E_BOARD_Y=
# The trace lines next_trace has read past, and the last one it found.
E2E_TRACE_LINE=0
E2E_TRACE_MS=
E2E_TRACE_WHAT=
# Where screenshots of a failed run are kept for a person to look at.
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$PWD}
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
# This folder, where the test helpers stand.
E2E_HERE=$(dirname "${BASH_SOURCE[0]}")

stop() {
    if [[ -n "$E2E_GAME_PID" ]] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill "$E2E_GAME_PID" 2>/dev/null || true
        wait "$E2E_GAME_PID" 2>/dev/null || true
    fi
    if [[ -n "$E2E_XVFB_PID" ]] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    # For a person reading what the game did: E2E_KEEP_TRACE=FILE keeps its stderr.
    if [[ -n "${E2E_KEEP_TRACE:-}" && -f "$E2E_TMP/game.err" ]]; then
        cp "$E2E_TMP/game.err" "$E2E_KEEP_TRACE"
    fi
    # --one-file-system: never follow a mount inside it into the host.
    [[ -z "$E2E_TMP" ]] || rm -rf --one-file-system "$E2E_TMP"
}
trap stop EXIT

# fail MESSAGE: prints what was seen (logs, a screenshot kept for later) and
# ends the test with status 1.
fail() {
    echo "FAIL: $*" >&2
    if [[ -n "${DISPLAY:-}" && -n "$E2E_XVFB_PID" ]] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        local kept="$E2E_ARTIFACTS/$E2E_NAME-failure.png"
        if import -display "$DISPLAY" -window root "png:$kept" 2>/dev/null; then
            echo "screen at the failure: $kept" >&2
        fi
        echo "--- windows on the screen" >&2
        xwininfo -root -tree 2>&1 | grep -v 'has no name' | head -40 >&2 || true
    fi
    local f
    for f in game.out game.err xvfb.err; do
        if [[ -s "$E2E_TMP/$f" ]]; then
            echo "--- $f" >&2
            tail -40 "$E2E_TMP/$f" >&2
        fi
    done
    exit 1
}

# start_xvfb: a private X server on a display nobody else uses; Xvfb picks the
# number itself and tells it once it accepts connections, so tests running side
# by side never race for the same display.
start_xvfb() {
    local fifo="$E2E_TMP/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -nolisten tcp -noreset \
        3>"$fifo" 2>"$E2E_TMP/xvfb.err" &
    E2E_XVFB_PID=$!
    local n=
    if ! read -r -t 15 n <"$fifo" || [[ -z "$n" ]]; then
        fail "Xvfb did not start"
    fi
    export DISPLAY=":$n"
    # There is no window manager: with the pointer off the board, keys reach the
    # game only if the game takes the keyboard focus itself.
    xdotool mousemove 0 0
    # The real program must pick the X11 platform, whatever the caller's shell had.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    export QT_QPA_PLATFORM=xcb
}

# start_game PROGRAM [ARGS...]: starts the game in the background on the private server,
# with its trace on: a line "trace MS EVENT WHAT" on stderr per state, question
# number, score, topic offered, question asked, screen shown or hidden and
# message box opened or closed.
start_game() {
    [[ -x "$1" ]] || fail "no program at $1"
    QUILLFRAY_TRACE=1 "$@" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
    E2E_GAME_PID=$!
}

game_running() { kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# wait_for_window [TIMEOUT_S]: waits for a mapped window titled like the game
# and keeps its id in E2E_WINDOW.
wait_for_window() {
    local timeout=${1:-15} deadline
    deadline=$((SECONDS + timeout))
    while ((SECONDS < deadline)); do
        game_running || fail "the program ended before showing a window"
        E2E_WINDOW=$(xdotool search --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null | head -1 || true)
        [[ -n "$E2E_WINDOW" ]] && return 0
        sleep 0.1
    done
    fail "no mapped window titled $E2E_TITLE within ${timeout}s"
}

# open_board PROGRAM [ARGS...]: a private X server, the game on it, and its board
# mapped (its window id in E2E_WINDOW).
open_board() {
    start_xvfb
    start_game "$@"
    wait_for_window 15
}

# wait_for_focus ID [TIMEOUT_S]: waits until the window holds the keyboard focus.
wait_for_focus() {
    local timeout=${2:-3} deadline focus=
    deadline=$((SECONDS + timeout))
    while ((SECONDS < deadline)); do
        focus=$(xdotool getwindowfocus 2>/dev/null || true)
        [[ "$focus" == "$1" ]] && return 0
        sleep 0.05
    done
    fail "window $1 does not take the keyboard focus (focus: ${focus:-none})"
}

# window_geometry ID: prints "X Y WIDTH HEIGHT" on the screen.
window_geometry() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 }
        /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 }
        /^ *Height/ { h = $2 }
        END { printf "%d %d %d %d\n", x, y, w, h }'
}

# screenshot: grabs the whole screen into a file; pixel_at reads from it.
screenshot() {
    E2E_SHOT="$E2E_TMP/screen.png"
    import -window root "png:$E2E_SHOT" 2>"$E2E_TMP/import.err" || fail "could not take a screenshot"
}

# pixel_at X Y: the colour of a screen pixel in the last screenshot, as #RRGGBB.
pixel_at() {
    local hex
    hex=$(convert "$E2E_SHOT" -format "%[hex:p{$1,$2}]" info:)
    echo "#${hex:0:6}"
}

# colours_in X Y W H: how many different colours a screen rectangle holds in
# the last screenshot.
colours_in() {
    convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -format '%k' info:
}

# main_colour X Y W H: the colour most pixels of a screen rectangle have in the
# last screenshot, as #RRGGBB: a label's background whatever its text.
main_colour() {
    local colour
    # sed reads to the end: an early exit would break the pipe under pipefail.
    colour=$(convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -format %c histogram:info:- |
        sort -rn | sed -n '1s/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p')
    echo "${colour^^}"
}

# expect_pixel WHAT X Y COLOUR
expect_pixel() {
    local seen
    seen=$(pixel_at "$2" "$3")
    [[ "${seen^^}" == "${4^^}" ]] || fail "$1: pixel ($2, $3) is $seen, expected $4"
}

# twips_to_px TWIPS: board coordinates to pixels.
twips_to_px() { echo $(($1 / E2E_TWIPS_PER_PIXEL)); }

# board_origin: finds where the board stands on the screen, for board_rect.
board_origin() {
    read -r E2E_BOARD_X E2E_BOARD_Y _ _ < <(window_geometry "$E2E_WINDOW")
}

# board_rect TWIPS_LEFT TWIPS_TOP TWIPS_WIDTH TWIPS_HEIGHT: a board control's
# rectangle on the screen, as "X Y W H" in pixels.
board_rect() {
    echo "$((E2E_BOARD_X + $(twips_to_px "$1"))) $((E2E_BOARD_Y + $(twips_to_px "$2")))" \
        "$(twips_to_px "$3") $(twips_to_px "$4")"
}

# wait_for_colour WHAT TWIPS_LEFT TWIPS_TOP TWIPS_WIDTH TWIPS_HEIGHT COLOUR [TIMEOUT_S]:
# waits until most of the control's rectangle shows COLOUR, its background.
wait_for_colour() {
    local deadline=$((SECONDS + ${7:-10})) rect seen
    read -r -a rect < <(board_rect "$2" "$3" "$4" "$5")
    while :; do
        screenshot
        seen=$(main_colour "${rect[@]}")
        [[ "$seen" == "$6" ]] && return 0
        ((SECONDS < deadline)) || fail "$1: the rectangle ${rect[*]} is mostly $seen, expected $6"
        sleep 0.1
    done
}

# seat_two_players [TYPING_DELAY_MS]: presses 2 and types Ann and Bob into the
# name boxes as each comes up, with Enter.
seat_two_players() {
    xdotool key 2
    local name
    for name in Ann Bob; do
        wait_for_colour "name box shown for $name" 3960 3000 1695 495 "#FFFFFF" 10
        xdotool type --delay "${1:-30}" "$name"
        xdotool key Return
    done
}

# has_text WHAT TWIPS_LEFT TWIPS_TOP TWIPS_WIDTH TWIPS_HEIGHT [MIN_COLOURS]: in the
# last screenshot the control shows more than its background (and a text cursor).
has_text() {
    local rect
    read -r -a rect < <(board_rect "$2" "$3" "$4" "$5")
    (($(colours_in "${rect[@]}") > ${6:-1})) || fail "$1 shows no text"
}

# wait_for_exit [TIMEOUT_S]: waits for the game to end (30 s by default: a loaded machine is slow to
# reap, and a hang shows all the same) and keeps its exit status
# in E2E_GAME_STATUS; fails if it is still running after the timeout.
wait_for_exit() {
    local timeout=${1:-30} deadline
    deadline=$((SECONDS + timeout))
    while game_running && ((SECONDS < deadline)); do
        sleep 0.05
    done
    game_running && fail "the program still runs ${timeout}s later"
    E2E_GAME_STATUS=0
    wait "$E2E_GAME_PID" || E2E_GAME_STATUS=$?
    E2E_GAME_PID=
}

# next_trace EVENT [PATTERN] [TIMEOUT_S]: waits for the first trace line
# "EVENT WHAT" past those read so far whose WHAT matches the extended regular
# expression PATTERN; keeps its time in E2E_TRACE_MS and WHAT in E2E_TRACE_WHAT,
# and reads on from there next time.
next_trace() {
    local event=$1 pattern=${2:-} timeout=${3:-15} deadline found
    deadline=$((SECONDS + timeout))
    while :; do
        found=$(awk -v from="$E2E_TRACE_LINE" -v e="$event" -v p="$pattern" '
            NR > from && $1 == "trace" && $3 == e {
                what = $0
                sub(/^trace [0-9]+ [^ ]+ ?/, "", what)
                if (what ~ p) { print NR, $2, what; exit }
            }' "$E2E_TMP/game.err")
        if [[ -n "$found" ]]; then
            read -r E2E_TRACE_LINE E2E_TRACE_MS E2E_TRACE_WHAT <<<"$found"
            return 0
        fi
        ((SECONDS < deadline)) || fail "no trace line '$event $pattern' within ${timeout}s"
        game_running || fail "the program ended before a trace line '$event $pattern'"
        sleep 0.05
    done
}

# traces_since EVENT [PATTERN]: how many trace lines "EVENT WHAT" with WHAT
# matching PATTERN came past those read so far; reads nothing.
traces_since() {
    awk -v from="$E2E_TRACE_LINE" -v e="$1" -v p="${2:-}" '
        NR > from && $1 == "trace" && $3 == e {
            what = $0
            sub(/^trace [0-9]+ [^ ]+ ?/, "", what)
            if (what ~ p) { n++ }
        }
        END { print n + 0 }' "$E2E_TMP/game.err"
}

# E2E_BOX_CLOSED: the window of the message box closed last.
E2E_BOX_CLOSED=
# close_box PATTERN [TIMEOUT_S]: waits for the next message box, whose text must
# match PATTERN, and presses Enter on it once it holds the keyboard; its text is
# left in E2E_BOX_TEXT.
close_box() {
    next_trace box "" "${2:-15}"
    E2E_BOX_TEXT=$E2E_TRACE_WHAT
    [[ "$E2E_BOX_TEXT" =~ $1 ]] || fail "message box says '$E2E_BOX_TEXT', expected /$1/"
    local deadline=$((SECONDS + 5)) focus='' name=''
    # The box comes up without a window manager: it takes the keyboard itself.
    while :; do
        focus=$(xdotool getwindowfocus 2>/dev/null || true)
        if [[ -n "$focus" && "$focus" != "$E2E_WINDOW" && "$focus" != "$E2E_BOX_CLOSED" ]]; then
            name=$(xdotool getwindowname "$focus" 2>/dev/null || true)
            [[ "$name" == "$E2E_BOX_TITLE" ]] && break
        fi
        ((SECONDS < deadline)) || fail "the message box '$E2E_BOX_TEXT' does not take the keyboard"
        sleep 0.05
    done
    xdotool key Return
    E2E_BOX_CLOSED=$focus
    next_trace closed "" 5
}

# last_score PLATE: the score the trace last told for PLATE (lblQ, lblB, lblP), 0 before any.
last_score() {
    awk -v p="$1" '$1 == "trace" && $3 == "score" && $4 == p { s = $5 } END { print s + 0 }' "$E2E_TMP/game.err"
}

# choose_topic N KEY: waits for question N's topics, picks one with KEY, and
# waits for the board to come back after the cards and hold the keyboard.
choose_topic() {
    next_trace question "^$1\$" 20
    next_trace state '^CTopic1$' 5
    # The first topics come up with the board after the welcome.
    if (($1 == 1)); then
        next_trace show '^frmGame$' 15
    fi
    wait_for_focus "$E2E_WINDOW"
    xdotool key "$2"
    next_trace state '^Topic$' 5
    next_trace show '^frmGame$' 15
    wait_for_focus "$E2E_WINDOW"
}

# answer_choice BUZZ DIGIT: buzzes on a multiple-choice question, presses the
# digit and closes the result boxes; E2E_ANSWER is "CORRECT!" or "WRONG", and
# after a wrong one E2E_BOX_TEXT names the correct choice.
answer_choice() {
    xdotool key "$1"
    next_trace state '^Answer$' 5
    xdotool key "$2"
    close_box '^(CORRECT!|WRONG)$'
    E2E_ANSWER=$E2E_BOX_TEXT
    if [[ "$E2E_ANSWER" == "WRONG" ]]; then
        close_box '^The correct answer was number (one|two|three|four), '
    fi
    next_trace state '^CTopic$' 5
}

# free_port: a port of 127.0.0.1 that nobody listens on now.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# open_board_for_phones PROGRAM: the board with --phones on a free port of 127.0.0.1, holding the keyboard,
# for phone browsers to join; the join address it printed is left in E2E_JOIN.
E2E_JOIN=
open_board_for_phones() {
    [[ -x /usr/bin/chromium && -x /usr/bin/chromedriver ]] ||
        fail "chromium and chromium-driver are missing (scripts/install-deps.sh)"
    open_board "$1" --phones --listen 127.0.0.1 --port "$(free_port)"
    board_origin
    wait_for_focus "$E2E_WINDOW"
    E2E_JOIN=$(sed -n 's/^Join at //p' "$E2E_TMP/game.out" | head -1)
    [[ -n "$E2E_JOIN" ]] || fail "no join address printed"
}

# start_phone_browsers N: N phone browsers (phone_browser.py, headless Chromium at 390x844), numbered from 0,
# each driven with `phone I COMMAND...`; they quit when the test ends.
E2E_PHONES=0
declare -a E2E_TO_PHONE E2E_FROM_PHONE E2E_PHONE_PID
start_phone_browsers() {
    local i ready
    E2E_PHONES=$1
    for ((i = 0; i < E2E_PHONES; i++)); do
        mkfifo "$E2E_TMP/to$i" "$E2E_TMP/from$i"
        /usr/bin/python3 "$E2E_HERE/phone_browser.py" 390 844 <"$E2E_TMP/to$i" >"$E2E_TMP/from$i" \
            2>"$E2E_TMP/browser$i.err" &
        E2E_PHONE_PID[i]=$!
        exec {E2E_TO_PHONE[i]}>"$E2E_TMP/to$i" {E2E_FROM_PHONE[i]}<"$E2E_TMP/from$i"
    done
    trap 'end_phone_browsers; stop' EXIT
    for ((i = 0; i < E2E_PHONES; i++)); do
        read -r -t 30 ready <&"${E2E_FROM_PHONE[i]}" || fail "phone $i did not start: $(tail -3 "$E2E_TMP/browser$i.err")"
        [[ "$ready" == "ok ready" ]] || fail "phone $i: $ready"
    done
}
end_phone_browsers() {
    local i
    for ((i = 0; i < E2E_PHONES; i++)); do
        echo quit >&"${E2E_TO_PHONE[i]}" 2>/dev/null || true
    done
    for ((i = 0; i < E2E_PHONES; i++)); do
        wait "${E2E_PHONE_PID[i]}" 2>/dev/null || true
    done
}
# phone I COMMAND...: one command to phone I's browser; its answer's data in E2E_PHONE.
phone() {
    local n=$1 answer
    shift
    echo "$*" >&"${E2E_TO_PHONE[n]}"
    read -r -t 30 answer <&"${E2E_FROM_PHONE[n]}" ||
        fail "phone $n did not answer '$*': $(tail -2 "$E2E_TMP/browser$n.err")"
    [[ "$answer" == ok* ]] || fail "phone $n: $* -> $answer"
    E2E_PHONE=${answer#ok}
    E2E_PHONE=${E2E_PHONE# }
}

# until_state_closing PATTERN CLOSER: waits up to 60 s for a state matching PATTERN, closing every message box
# on the way with `CLOSER ''` (close_box at the keyboard, or a test's own closer from a phone).
until_state_closing() {
    local deadline=$((SECONDS + 60)) found
    while :; do
        found=$(awk -v from="$E2E_TRACE_LINE" -v p="$1" '
            NR > from && $1 == "trace" && ($3 == "box" || ($3 == "state" && $4 ~ p)) { print NR, $3; exit }' \
            "$E2E_TMP/game.err")
        if [[ "$found" == *" box" ]]; then
            E2E_TRACE_LINE=$((${found% *} - 1))
            "$2" ''
        elif [[ -n "$found" ]]; then
            E2E_TRACE_LINE=${found% *}
            return 0
        fi
        ((SECONDS < deadline)) || fail "no state /$1/ within 60 s"
        game_running || fail "the program ended before the state /$1/"
        sleep 0.05
    done
}

# The next two play on the phones of start_phone_browsers and call the test's own until_state PATTERN, which
# waits for a state and closes the message boxes on the way (at the keyboard or from a phone).

# phones_play_question Q PICKER BUZZER: phone PICKER picks topic 1 for question Q, phone BUZZER buzzes and
# answers: a choice, or a line on a gibberish question; E2E_ANSWERED says which ("answers" or "typing").
E2E_ANSWERED=
phones_play_question() {
    local q=$1 picker=$2 buzzer=$3
    next_trace question "^$q\$" 30
    until_state '^CTopic1$'
    phone "$picker" click topics 1
    until_state '^Question$'
    # The phone offers the Buzz once the board is back from the cards.
    phone "$buzzer" click buzz Buzz
    phone "$buzzer" first answers typing
    E2E_ANSWERED=$E2E_PHONE
    if [[ "$E2E_ANSWERED" == answers ]]; then
        phone "$buzzer" click answers $((q % 4 + 1))
    else
        phone "$buzzer" type typing The_real_line "Something is rotten"
        phone "$buzzer" click typing Send
    fi
    until_state '^CTopic$'
}

# phones_play_final_round: phone 0 picks the final round's topic, then the phones buzz in turn until the
# "Game Over!" box; fails if none could buzz.
phones_play_final_round() {
    local k buzzes=0
    next_trace question '^15$' 30
    until_state '^CTopic1$'
    phone 0 click topics 1
    until_state '^Question$'
    for ((k = 0; k < 600; k++)); do
        [[ $(traces_since box 'Game Over') == 0 ]] && game_running || break
        phone $((k % E2E_PHONES)) tap buzz Buzz
        [[ "$E2E_PHONE" == tapped ]] && buzzes=$((buzzes + 1))
        sleep 0.2
    done
    ((buzzes > 0)) || fail "no phone could buzz in the final round"
    echo "ok: the final round, $buzzes buzzes from the phones"
}
