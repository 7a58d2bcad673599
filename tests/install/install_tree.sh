#!/usr/bin/env bash
# `cmake --install` lays out a desktop application: the program in bin/, a menu entry
# and software-centre metadata that the freedesktop validators accept, the icon at
# every theme size and as SVG, and a manual page in section 6 that renders cleanly.
# Usage: install_tree.sh BUILD_DIR
set -euo pipefail

build=$1
id=org.quillfray.Quillfray
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/quillfray
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man6/quillfray.6.gz
    share/doc/quillfray/question-packs.md
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
seen=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[[ "$seen" == "$want" ]] || fail "installed files differ from the expected layout:
$(diff <(echo "$want") <(echo "$seen") | grep '^[<>]')"

[[ -x "$prefix/bin/quillfray" ]] || fail "bin/quillfray is not executable"

# Hints (such as two main categories, which is meant) are advice; errors and warnings are not.
desktop="$prefix/share/applications/$id.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed: $report"
grep -E 'error:|warning:' <<<"$report" && fail "desktop-file-validate complains"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Exec)" == quillfray ]] || fail "the menu entry runs '$(entry Exec)', not the installed quillfray"
[[ "$(entry Icon)" == "$id" ]] || fail "the menu entry names icon '$(entry Icon)', not $id"
[[ "$(entry Terminal)" == false ]] || fail "the menu entry asks for a terminal"
[[ "$(entry Categories)" == "Game;Education;" ]] || fail "categories are '$(entry Categories)'"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate failed:
$report"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo has no content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo names no screenshot"

for size in "${sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    got=$(identify -format '%wx%h' "$png" 2>/dev/null || echo unreadable)
    [[ "$got" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

man_warnings=$(zcat "$prefix/share/man/man6/quillfray.6.gz" | groff -t -man -ww -z -Tutf8 2>&1)
[[ -z "$man_warnings" ]] || fail "the manual page does not render cleanly: $man_warnings"
zcat "$prefix/share/man/man6/quillfray.6.gz" | grep -q '^\.TH QUILLFRAY 6 ' || fail "the manual page is not in section 6"

((failures == 0)) || exit 1
echo "ok: $(wc -l <<<"$seen") files installed, menu entry and metainfo valid, icons at ${sizes[*]} and SVG"
