#!/usr/bin/env bash
# A question pack on the real program. A missing or bad pack prints each of its
# problems as FILE:LINE:COLUMN and ends with status 2 before any window: with
# the trace on, a window would have told its showing. The classroom pack plays:
# its topics stand on the board, and the topic chosen brings up its question.
# Usage: question_pack.sh PATH_TO_QUILLFRAY PATH_TO_CLASSROOM_PACK
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program=$1
pack=$2
start_xvfb

# refused PACK LINE...: the program prints exactly these lines on standard error and nothing else.
refused() {
    local file=$1 status=0
    shift
    QUILLFRAY_TRACE=1 timeout 10 "$program" --pack "$file" >"$E2E_TMP/refused.out" 2>"$E2E_TMP/refused.err" ||
        status=$?
    ((status == 2)) || fail "--pack $file ended with status $status, expected 2"
    [[ ! -s "$E2E_TMP/refused.out" ]] || fail "--pack $file printed on standard output"
    printf '%s\n' "$@" >"$E2E_TMP/refused.expected"
    diff -u "$E2E_TMP/refused.expected" "$E2E_TMP/refused.err" >&2 || fail "--pack $file printed other lines"
    echo "ok: --pack $file -> 2, $# line(s), no window"
}

refused "$E2E_TMP/none.toml" \
    "$E2E_TMP/none.toml:1:1: cannot read the file (No such file or directory); expected a question pack"

sed -e '8s/^choices/choises/' -e '9s/.*/correct = 5/' "$pack" >"$E2E_TMP/bad.toml"
refused "$E2E_TMP/bad.toml" \
    "$E2E_TMP/bad.toml:8:1: unknown key 'choises'; did you mean 'choices'?" \
    "$E2E_TMP/bad.toml:9:11: 'correct' is 5; expected the number of the right choice, 1 to 4"

start_game "$program" --pack "$pack"
wait_for_window 15
board_origin
wait_for_focus "$E2E_WINDOW"
seat_two_players
choose_topic 1 1

# The three topics of question 1, as they were first written, all the pack's.
E2E_TRACE_LINE=0
first=
for slot in 1 2 3; do
    next_trace topic "^lblTopic$slot " 5
    [[ "$E2E_TRACE_WHAT" =~ ^lblTopic$slot\ Macbeth\ topic\ ([0-9]{2})$ ]] ||
        fail "topic $slot reads '$E2E_TRACE_WHAT', not one of the pack's"
    [[ -n "$first" ]] || first=${BASH_REMATCH[1]}
done
next_trace asked "^Macbeth question $first: which is right\\?\$" 5
wait_for_colour "choice 1" 4200 2640 2655 615 "#FFFF00" 5
has_text "the question" 1800 1800 6015 735

xdotool key Escape
wait_for_exit 5
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: the pack's topics stood on the board and topic 1 asked its question $first"
