#!/usr/bin/env bash
# Installs the game's .deb on a clean Debian 12 root, starts the installed program on a
# private Xvfb, checks that its board comes up, ends it with Escape, purges the package
# and checks that it left nothing behind. Prints each step; exits 1 on the first fault.
# Slow (a debootstrap and an apt run): run by hand after `make package`, not part of `make test`.
# Usage (as root): scripts/check_package_clean_root.sh [PACKAGE.deb]   (default: build/release/quillfray_*.deb)
#   QUILLFRAY_MIRROR     Debian mirror (default: the first Debian archive URI in this machine's apt sources)
#   QUILLFRAY_DEB_CACHE  where debootstrap keeps its downloads between runs (default /var/cache/quillfray-debootstrap)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=${1:-$(ls "$repo"/build/release/quillfray_*.deb 2>/dev/null | tail -1 || true)}
[[ -f "$deb" ]] || { echo "no package: run 'make package' first, or name the .deb" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y --no-install-recommends debootstrap </dev/null >/dev/null

mirror=${QUILLFRAY_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
    awk '($1 == "URIs:" || $1 == "deb") && $2 ~ /^https?:\/\/.*\/debian\/?$/ { print $2 }' | head -1 || true)}
[[ -n "$mirror" ]] || { echo "no Debian mirror in this machine's apt sources: set QUILLFRAY_MIRROR" >&2; exit 1; }
cache=${QUILLFRAY_DEB_CACHE:-/var/cache/quillfray-debootstrap}
mkdir -p "$cache"

# The game is watched from outside the root with the end-to-end helpers; their trap ends Xvfb and the game.
E2E_NAME=clean_root
# shellcheck source=../tests/e2e/lib.sh
source "$repo/tests/e2e/lib.sh"
# The root lives apart from the helpers' temporary folder, which they remove wholesale. Nothing of the host is
# mounted into it: only a proc of its own, and the game reaches Xvfb through its abstract socket.
root=$(mktemp -d /var/tmp/quillfray-clean-root.XXXXXX)
chmod 755 "$root"
cleanup() {
    stop
    if mountpoint -q "$root/proc"; then
        umount "$root/proc" || true
    fi
    if findmnt -rno TARGET | grep -qF "$root"; then
        echo "something is still mounted under $root; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
step() { printf '\n== %s\n' "$*"; }

step "package $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends | sed 's/^/Depends: /'

step "clean Debian 12 root from $mirror"
start=$SECONDS
debootstrap --variant=minbase --cache-dir="$cache" bookworm "$root" "$mirror" >"$E2E_TMP/debootstrap.log" 2>&1 ||
    { tail -20 "$E2E_TMP/debootstrap.log"; fail "debootstrap failed"; }
echo "bootstrapped in $((SECONDS - start)) s: $(du -sh --exclude=proc "$root" | cut -f1)"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/quillfray.deb"
in_root apt-get update -qq

# What a purge must return to: every file outside the places apt, dpkg and caches keep their books.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
        -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/log \) -prune \
        -o -print | sort)
}
snapshot >"$E2E_TMP/before"

step "apt-get install ./quillfray.deb (no recommended packages)"
in_root apt-get install -y -q --no-install-recommends /tmp/quillfray.deb >"$E2E_TMP/install.log" 2>&1 ||
    { tail -20 "$E2E_TMP/install.log"; fail "the package did not install"; }
grep -E '^(Setting up|[0-9]+ upgraded)' "$E2E_TMP/install.log" | grep -E 'quillfray|upgraded'
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' quillfray)"
in_root dpkg -L quillfray | grep -E '^/usr/(bin/|share/(applications|metainfo|man/man6)/|share/icons/hicolor/[^/]+/apps/).' |
    sed 's/^/  /'
echo "--version: $(in_root quillfray --version)"

step "the installed game on a private Xvfb"
start_xvfb
mkdir -m 700 "$root/tmp/runtime"
start_game "$(command -v chroot)" "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR=/tmp/runtime /usr/bin/quillfray
wait_for_window 20
read -r x y w h < <(window_geometry "$E2E_WINDOW")
[[ "$w $h" == "640 480" ]] || fail "board is ${w}x${h}"
deadline=$((SECONDS + 10))
until screenshot && [[ "$(pixel_at $((x + 3)) $((y + 3)))" == "#FFC080" ]]; do
    ((SECONDS < deadline)) || fail "the board colour never showed"
    sleep 0.2
done
tile_left=$((x + $(twips_to_px 3720)))
tile_top=$((y + $(twips_to_px 2880)))
expect_pixel "count tile 1" $((tile_left + 4)) $((tile_top + 4)) "#FFC0C0"
colours=$(colours_in "$tile_left" "$tile_top" 37 37)
((colours > 1)) || fail "count tile 1 shows no digit: no font drew"
question=$(colours_in $((x + $(twips_to_px 2880))) $((y + $(twips_to_px 1920))) 257 57)
((question > 1)) || fail "the count question is not drawn"
echo "board '$E2E_TITLE' mapped ${w}x${h} at ($x, $y); board colour #FFC080; tile 1 in $colours colours; question in $question colours"
wait_for_focus "$E2E_WINDOW" 5
xdotool key Escape
wait_for_exit 5
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "Escape ended the game with status $E2E_GAME_STATUS"
echo "Escape ended it with status 0"
if [[ -s "$E2E_TMP/game.err" ]]; then
    echo "its standard error:"
    sed 's/^/  /' "$E2E_TMP/game.err"
fi

step "apt-get purge quillfray, then autoremove --purge"
in_root apt-get purge -y -q quillfray >"$E2E_TMP/purge.log" 2>&1 || { cat "$E2E_TMP/purge.log"; fail "purge failed"; }
in_root apt-get autoremove --purge -y -q >>"$E2E_TMP/purge.log" 2>&1 || { cat "$E2E_TMP/purge.log"; fail "autoremove failed"; }
grep -cE '^(Removing|Purging configuration files for) ' "$E2E_TMP/purge.log" | sed 's/$/ removal steps/'
in_root dpkg-query -W -f='${db:Status-Abbrev}' quillfray 2>/dev/null | grep -q '^ii' && fail "quillfray is still installed"
snapshot >"$E2E_TMP/after"
if ! diff "$E2E_TMP/before" "$E2E_TMP/after" >"$E2E_TMP/leftovers"; then
    sed 's/^/  /' "$E2E_TMP/leftovers"
    fail "the root differs from before the install"
fi
echo "no leftovers: $(wc -l <"$E2E_TMP/before") paths as before the install (caches, logs and package books aside)"
echo
echo "ok: installed, ran, showed the board, quit, purged without leftovers"
