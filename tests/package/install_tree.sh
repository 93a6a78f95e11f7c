#!/usr/bin/env bash
# `cmake --install` of the native build into a temporary prefix, under a
# DESTDIR: exactly these files, and nothing outside DESTDIR/PREFIX; the
# documentation a player's, linking nothing that is not installed.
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
share/doc/tumbravu/README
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
# The README tells a player how to play and where the scores are, not how
# to build the game.
docs="$root$prefix/share/doc/tumbravu"
readme="$(cat "$docs/README")"
# shellcheck disable=SC2088  # the README's words, not a path to expand
for want in Left Right Up Down Escape F10 F11 "New Game" "High Score" Quit Colour Monochrome \
  Pastel "Sound On" "Sound Off" About '~/.local/share/tumbravu/Vuzarivo.hsc' behaviour.md; do
  grep -qF -- "$want" <<<"$readme" || { echo "the installed README does not mention $want"; exit 1; }
done
for unwanted in cmake scripts/ build/ "git " .png "](" ctest; do
  if grep -qF -- "$unwanted" <<<"$readme"; then
    echo "the installed README speaks of building: $(grep -F -- "$unwanted" <<<"$readme" | head -1)"
    exit 1
  fi
done
# A link in the installed Markdown leads to a file installed beside it, or
# out to the web.
for md in "$docs"/*.md; do
  for target in $(grep -o '](\([^)#]*\)' "$md" | sed 's/^](//' | grep -v '^[a-z]*://' || true); do
    [ -e "$docs/$target" ] || { echo "$(basename "$md") links $target, which is not installed"; exit 1; }
  done
done
echo "install tree: $(wc -l <<<"$found") files, as listed; the README a player's"
