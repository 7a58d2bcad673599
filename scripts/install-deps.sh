#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the game, but only
# those that are missing, so that a warm machine pays for one dpkg-query call.
#   --with-format   also install clang-format (only `make format` needs it)
#   --with-fuzz     also install clang with libFuzzer and its sanitizer runtimes
#                   (libclang-rt-14-dev) and llvm-symbolizer (only scripts/fuzz.sh needs them)
set -euo pipefail

packages=(
    make cmake g++ ninja-build pkg-config
    libtomlplusplus-dev  # question packs: TOML, compiled in from its headers
    qt6-base-dev libgl-dev libx11-dev libxcb1-dev
    libgtest-dev libgmock-dev
    nlohmann-json3-dev                       # the phones' messages
    qt6-httpserver-dev qt6-websockets-dev    # the phones' page and sockets
    libqrencode-dev                          # the join window's QR code
    chromium chromium-driver python3-selenium  # the phone page in a real browser
    fonts-liberation fonts-comic-neue
    # Fallbacks for names typed in other scripts: emoji, CJK, and Arabic in the
    # name plates' bold italic, which no other installed face draws.
    fonts-noto-color-emoji fonts-wqy-microhei fonts-kacst-one
    xvfb xauth xdotool x11-utils imagemagick time
    desktop-file-utils appstream groff-base  # validating the installed tree
    dpkg-dev file                            # the .deb's library dependencies
)
for option in "$@"; do
    case "$option" in
        --with-format) packages+=(clang-format) ;;
        --with-fuzz) packages+=(clang libclang-rt-14-dev llvm) ;;
        *) echo "error: unknown option $option" >&2; exit 2 ;;
    esac
done

# dpkg-query names only the packages it knows; anything it does not list as
# installed (unknown, removed, half-configured) is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
    | awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "error: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
