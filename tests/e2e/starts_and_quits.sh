#!/usr/bin/env bash
# The real program on a bare X server: its board comes up centred at 640x480
# with the count question's tiles drawn, and a real Escape typed at it ends it
# with status 0.
# Usage: starts_and_quits.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

open_board "$1"

read -r x y w h < <(window_geometry "$E2E_WINDOW")
[[ "$w $h" == "640 480" ]] || fail "board is ${w}x${h}, expected 640x480"
expected_x=$(((E2E_SCREEN_W - 640) / 2))
expected_y=$(((E2E_SCREEN_H - 480) / 2))
[[ "$x $y" == "$expected_x $expected_y" ]] || fail "board at ($x, $y), expected centred at ($expected_x, $expected_y)"

# The first frame may be mapped before it is painted: wait for the board colour.
deadline=$((SECONDS + 10))
while :; do
    screenshot
    [[ "$(pixel_at $((x + 3)) $((y + 3)))" == "#FFC080" ]] && break
    ((SECONDS < deadline)) || break
    sleep 0.2
done

expect_pixel "board, top-left corner" $((x + 3)) $((y + 3)) "#FFC080"
expect_pixel "board, bottom-right corner" $((x + 636)) $((y + 476)) "#FFC080"

# The three count tiles, sampled just inside their top-left corners: the digit
# sits in the middle.
tile=$(twips_to_px 555)
top=$((y + $(twips_to_px 2880)))
declare -A tile_colour=([3720]="#FFC0C0" [4560]="#C0FFFF" [5400]="#FFC0FF")
for left_twips in 3720 4560 5400; do
    left=$((x + $(twips_to_px "$left_twips")))
    expect_pixel "tile at $left_twips twips" $((left + 4)) $((top + 4)) "${tile_colour[$left_twips]}"
    expect_pixel "tile at $left_twips twips" $((left + tile - 4)) $((top + tile - 4)) "${tile_colour[$left_twips]}"
    # A digit drawn on the tile means a font was found and text renders.
    n=$(colours_in "$left" "$top" "$tile" "$tile")
    ((n > 1)) || fail "tile at $left_twips twips shows no digit (one colour only)"
done

# Typed as a person would: to whatever window has the keyboard focus.
wait_for_focus "$E2E_WINDOW"
xdotool key Escape
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: board centred at ($x, $y), colours right, Escape ended the program with status 0"
