#!/usr/bin/env bash
# A question pack on the real program. A missing or bad pack prints each of its
# problems as FILE:LINE:COLUMN (50 at most, then how many more) and ends with
# status 2 before any window: with the trace on, a window would have told its
# showing. The classroom pack plays:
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
    echo "ok: --pack $(printf '%q' "$file") -> 2, $# line(s), no window"
}

refused "$E2E_TMP/none.toml" \
    "$E2E_TMP/none.toml:1:1: cannot read the file (No such file or directory); expected a question pack"

sed -e '8s/^choices/choises/' -e '9s/.*/correct = 5/' "$pack" >"$E2E_TMP/bad.toml"
refused "$E2E_TMP/bad.toml" \
    "$E2E_TMP/bad.toml:8:1: unknown key 'choises'; did you mean 'choices'?" \
    "$E2E_TMP/bad.toml:9:11: 'correct' is 5; expected the number of the right choice, 1 to 4"

# A file name is the system's bytes: a Latin-1 one is read, and shown with its byte escaped, as is an escape.
latin1=$E2E_TMP/qu$'\xED'mica.toml
cp "$E2E_TMP/bad.toml" "$latin1"
refused "$latin1" \
    "$E2E_TMP/qu\\xEDmica.toml:8:1: unknown key 'choises'; did you mean 'choices'?" \
    "$E2E_TMP/qu\\xEDmica.toml:9:11: 'correct' is 5; expected the number of the right choice, 1 to 4"
refused "$E2E_TMP/red"$'\e'"[31m.toml" \
    "$E2E_TMP/red\\u001B[31m.toml:1:1: cannot read the file (No such file or directory); expected a question pack"

# A named pipe nobody writes to is refused at once, not waited on.
mkfifo "$E2E_TMP/pipe.toml"
refused "$E2E_TMP/pipe.toml" "$E2E_TMP/pipe.toml:1:1: this is a named pipe; expected a question pack file"

# A key of 224,000 dotted parts overflowed the parser's stack.
seq 224000 | sed 's/.*/a/' | paste -sd. | sed 's/$/ = 1/' >"$E2E_TMP/deep.toml"
refused "$E2E_TMP/deep.toml" "$E2E_TMP/deep.toml:1:513: tables and lists nested more than 256 levels deep; \
expected a key of a few parts, as in a.b = 1"

# "-" is standard input; 60,000 unknown keys are told 50 at most, then how many more.
status=0
seq 0 59999 | sed 's/.*/k& = 1/' |
    timeout 10 "$program" --pack - >/dev/null 2>"$E2E_TMP/many.err" || status=$?
((status == 2)) || fail "--pack - with 60,000 keys ended with status $status, expected 2"
(($(wc -l <"$E2E_TMP/many.err") == 51)) || fail "--pack - with 60,000 keys printed $(wc -l <"$E2E_TMP/many.err") lines"
[[ "$(tail -1 "$E2E_TMP/many.err")" == "<stdin>: 59955 more problems not shown" ]] ||
    fail "--pack - with 60,000 keys ended with '$(tail -1 "$E2E_TMP/many.err")'"
echo "ok: --pack - reads standard input, 50 problems and a count of the rest"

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
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: the pack's topics stood on the board and topic 1 asked its question $first"
