#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, skipping
# whatever is already there. Usage: install-deps.sh play|package|web|test
set -euo pipefail

want="${1:-test}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

native_pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev
  libfontconfig-dev fontconfig fonts-ipafont-gothic binutils-mingw-w64-i686 libpng-dev zlib1g-dev)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev clang
  libclang-rt-14-dev g++-mingw-w64-i686 binutils-mingw-w64-i686
  xvfb xauth xdotool imagemagick fonts-ipafont-mincho locales openbox x11-utils
  fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35)
wine_pkgs=(wine wine32)
# scripts/package.sh: the Windows exe, the .deb and the zips; the tests check them.
package_pkgs=(g++-mingw-w64-i686 binutils-mingw-w64-i686 emscripten dpkg-dev lintian appstream
  desktop-file-utils man-db zip unzip)
# The web build (emscripten brings node) and its tests in headless Chromium,
# Firefox ESR and WebKitGTK (its WebDriver and MiniBrowser, Safari's engine).
web_pkgs=(cmake make emscripten python3)
browser_pkgs=(chromium firefox-esr webkit2gtk-driver fonts-ipafont-gothic)

pkgs=("${native_pkgs[@]}")
if [ "$want" = web ]; then pkgs=("${web_pkgs[@]}"); fi
if [ "$want" = test ]; then
  pkgs+=("${test_pkgs[@]}" "${wine_pkgs[@]}" "${web_pkgs[@]}" "${browser_pkgs[@]}")
  # npm for puppeteer-core; a node from elsewhere may bring its own.
  if ! command -v npm >/dev/null; then pkgs+=(npm); fi
fi
if [ "$want" = test ] || [ "$want" = package ]; then pkgs+=("${package_pkgs[@]}"); fi

if [ "$want" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

# puppeteer-core as the lock file pins it, never with a browser of its own.
if [ "$want" = test ]; then
  web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  stamp="$web_tests/node_modules/.installed-from-lock"
  if ! cmp -s "$web_tests/package-lock.json" "$stamp"; then
    (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$web_tests/package-lock.json" "$stamp"
  fi
fi
