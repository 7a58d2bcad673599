#!/usr/bin/env bash
# --scale 1.5 on a real X server: the board is 960x720 device pixels, centred, and
# every tile of the count question stands at 1.5 times its place, its digit drawn.
# Usage: scaled_board.sh PATH_TO_QUILLFRAY
E2E_SCREEN_W=1280
E2E_SCREEN_H=1024
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

factor_num=3
factor_den=2
scaled() { echo $(($1 * factor_num / factor_den)); }

open_board "$1" --scale 1.5

read -r x y w h < <(window_geometry "$E2E_WINDOW")
[[ "$w $h" == "$(scaled 640) $(scaled 480)" ]] || fail "board is ${w}x${h}, expected $(scaled 640)x$(scaled 480)"
expected_x=$(((E2E_SCREEN_W - $(scaled 640)) / 2))
expected_y=$(((E2E_SCREEN_H - $(scaled 480)) / 2))
# Centring is done in the scaled coordinates: allow a pixel of rounding.
((x - expected_x <= 1 && expected_x - x <= 1 && y - expected_y <= 1 && expected_y - y <= 1)) ||
    fail "board at ($x, $y), expected centred at ($expected_x, $expected_y)"

deadline=$((SECONDS + 10))
while :; do
    screenshot
    [[ "$(pixel_at $((x + 3)) $((y + 3)))" == "#FFC080" ]] && break
    ((SECONDS < deadline)) || break
    sleep 0.2
done
expect_pixel "board, bottom-right corner" $((x + w - 4)) $((y + h - 4)) "#FFC080"

tile=$(scaled "$(twips_to_px 555)")
top=$((y + $(scaled "$(twips_to_px 2880)")))
declare -A tile_colour=([3720]="#FFC0C0" [4560]="#C0FFFF" [5400]="#FFC0FF")
for left_twips in 3720 4560 5400; do
    left=$((x + $(scaled "$(twips_to_px "$left_twips")")))
    expect_pixel "tile at $left_twips twips, inside its top-left corner" $((left + 1)) $((top + 1)) "${tile_colour[$left_twips]}"
    expect_pixel "tile at $left_twips twips, inside its bottom-right corner" $((left + tile - 2)) $((top + tile - 2)) "${tile_colour[$left_twips]}"
    expect_pixel "board left of the tile at $left_twips twips" $((left - 2)) $((top + 4)) "#FFC080"
    expect_pixel "board right of the tile at $left_twips twips" $((left + tile + 1)) $((top + 4)) "#FFC080"
    n=$(colours_in "$left" "$top" "$tile" "$tile")
    ((n > 1)) || fail "tile at $left_twips twips shows no digit (one colour only)"
done

wait_for_focus "$E2E_WINDOW"
xdotool key Escape
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: --scale 1.5 board is ${w}x${h} at ($x, $y), tiles at 1.5 times their places"
