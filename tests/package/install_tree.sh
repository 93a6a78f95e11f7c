#!/usr/bin/env bash
# `cmake --install` of the native build into a temporary prefix, under a
# DESTDIR: exactly these files, and nothing outside DESTDIR/PREFIX.
# Usage: install_tree.sh BUILD_DIR APP_ID
set -euo pipefail
build="$1"
id="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
prefix=/opt/tumbravu-test

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/tumbravu
share/applications/$id.desktop
share/doc/tumbravu/CHANGELOG.md
share/doc/tumbravu/LICENSE
share/doc/tumbravu/README.md
share/doc/tumbravu/behaviour.md
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/man/man6/tumbravu.6
share/metainfo/$id.metainfo.xml"

outside="$(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) ! -path ".$prefix/*")"
if [ -n "$outside" ]; then
  echo "installed outside the prefix: $outside"
  exit 1
fi
found="$(cd "$root$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$found" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "the install tree differs from the list (< expected, > installed):"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$found") || true
  exit 1
fi
[ -x "$root$prefix/bin/tumbravu" ] || { echo "bin/tumbravu is not executable"; exit 1; }
for f in $(cd "$root$prefix" && find share -type f); do
  [ -s "$root$prefix/$f" ] || { echo "$f is empty"; exit 1; }
done
echo "install tree: $(wc -l <<<"$found") files, as listed"
