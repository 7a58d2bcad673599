#!/usr/bin/env bash
# The .deb's library dependencies, as cpack reads them from the program (dpkg-shlibdeps), name the
# libraries of the phones' page, sockets and QR code, so that --phones works where the package is installed.
# Usage: package_depends.sh PATH_TO_QUILLFRAY
set -euo pipefail
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/debian"
touch "$tmp/debian/control"
depends=$(cd "$tmp" && dpkg-shlibdeps -O -e "$program" 2>/dev/null)
failures=0
for library in libqt6httpserver6 libqt6websockets6 libqt6network6 libqrencode4; do
    if [[ "$depends" == *"$library "* ]]; then
        echo "ok: the package depends on $library"
    else
        echo "FAIL: no $library in $depends" >&2
        failures=$((failures + 1))
    fi
done
((failures == 0))
