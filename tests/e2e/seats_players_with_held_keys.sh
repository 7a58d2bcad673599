#!/usr/bin/env bash
# Three players sit down at the real program holding keys as people do, so the
# X server repeats them: 3 held past the opening of the first name box types
# nothing into it, and Enter held after the first name takes that name only and
# leaves the second box waiting. There a held letter and a held Backspace repeat
# as in any text box. The third player gives no name and holds Enter: the
# "No name!" box stays up, stands centred on the board, and a fresh Enter closes
# it; the game goes on.
# Usage: seats_players_with_held_keys.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

open_board "$1"
read -r x y w h < <(window_geometry "$E2E_WINDOW")
board_origin
wait_for_focus "$E2E_WINDOW"

# hold KEY SECONDS: a key held down long enough for the server to repeat it.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# plate_width TWIPS_LEFT: how wide the name plate starting there is, counted
# along its top row (above the text) in the last screenshot, short of the next plate.
plate_width() {
    local rect n
    read -r -a rect < <(board_rect "$1" 6120 3600 15)
    n=$(convert "$E2E_SHOT" -crop "${rect[2]}x1+${rect[0]}+${rect[1]}" +repage -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\):.*#C0C0FF.*/\1/Ip')
    echo "${n:-0}"
}

# ink_width: how wide the text in the name box is in the last screenshot, from
# its left edge to the rightmost dark pixel (the text cursor counts).
ink_width() {
    local rect
    read -r -a rect < <(board_rect "${name_box[@]}")
    # Inside the box's frame, everything lighter than mid-grey is paper.
    convert "$E2E_SHOT" -crop "$((rect[2] - 4))x$((rect[3] - 4))+$((rect[0] + 2))+$((rect[1] + 2))" +repage \
        -threshold 50% -trim -format '%[fx:page.x + w]' info:
}

no_name_box() { xdotool search --onlyvisible --name '^No name!$' 2>/dev/null | head -1 || true; }

name_box=(3960 3000 1695 495)
# Where the second and third prompts stop after sliding in (both overlap here).
prompt=(4350 1950 1065 495)

hold 3 1.5
wait_for_colour "first name box" "${name_box[@]}" "#FFFFFF" 5
xdotool type --delay 30 Ann
hold Return 1.5
sleep 0.3
[[ -z "$(no_name_box)" ]] || fail "a held Enter opened the No name! box"
wait_for_colour "second player's prompt, still waiting" "${prompt[@]}" "#C0FFC0" 1
wait_for_colour "second name box" "${name_box[@]}" "#FFFFFF" 1

xdotool type --delay 30 An
screenshot
typed=$(ink_width)
hold n 1.5
screenshot
held=$(ink_width)
((held > typed + 30)) || fail "a held n did not repeat in the name box: its text is $typed, then $held pixels wide"
hold BackSpace 3
xdotool type --delay 30 Ann
xdotool key Return
wait_for_colour "third player's prompt" "${prompt[@]}" "#C0FFFF" 5
wait_for_colour "third name box" "${name_box[@]}" "#FFFFFF" 5
first=$(plate_width 1035)
second=$(plate_width 4755)
((first > 7 && first == second)) ||
    fail "the plates for Ann and Ann are $first and $second pixels wide: a held key typed or erased too much"

xdotool keydown Return
deadline=$((SECONDS + 5))
while [[ -z "$(no_name_box)" ]]; do
    ((SECONDS < deadline)) || fail "an empty name opened no No name! box"
    sleep 0.1
done
sleep 1.5
xdotool keyup Return
sleep 0.3
message=$(no_name_box)
[[ -n "$message" ]] || fail "the Enter held after the empty name closed the No name! box"
read -r mx my mw mh < <(window_geometry "$message")
off_x=$((mx + mw / 2 - (x + w / 2)))
off_y=$((my + mh / 2 - (y + h / 2)))
((${off_x#-} <= 3 && ${off_y#-} <= 3)) ||
    fail "the No name! box ${mw}x${mh} at ($mx, $my) stands off the board's centre by ($off_x, $off_y)"

wait_for_focus "$message"
xdotool key Return
deadline=$((SECONDS + 5))
while [[ -n "$(no_name_box)" ]]; do
    ((SECONDS < deadline)) || fail "a fresh Enter did not close the No name! box"
    sleep 0.1
done
sleep 0.5
game_running || fail "closing the No name! box ended the program"
echo "ok: held keys took one name each, the No name! box outlasted a held Enter, stood centred and a fresh Enter closed it"
