#!/usr/bin/env bash
# The Windows zip: its three files in one folder; README.txt and LICENSE.txt
# with CR LF line ends, the README telling the keys, the menus in English, the
# score file's place, the system locale that shows the Japanese texts and how
# to remove the game; the exe's version resource equal to the project's version and
# its other resources those that tumbravu.rc compiles to.
# Usage: win32_zip.sh ZIP VERSION NATIVE_RES
set -euo pipefail
zip="$1"
version="$2"
native_res="$3"
windres="${WINDRES:-i686-w64-mingw32-windres}"
[ -f "$zip" ] || { echo "no $zip yet (scripts/package.sh writes it): skipped"; exit 77; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }

# Everything in one folder named after the release, so that the files stay
# together wherever the zip is unpacked.
folder="tumbravu-$version"
listed="$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')"
[ "$listed" = "$folder/ $folder/LICENSE.txt $folder/README.txt $folder/tumbravu.exe " ] ||
  fail "zip holds: $listed"
unzip -q "$zip" -d "$dir/unpacked"
[ "$(ls -A "$dir/unpacked")" = "$folder" ] || fail "unpacked beside the folder: $(ls -A "$dir/unpacked")"
mv "$dir/unpacked/$folder"/* "$dir/"

for text in README.txt LICENSE.txt; do
  lines="$(wc -l <"$dir/$text")"
  crlf="$(grep -c $'\r$' "$dir/$text" || true)"
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
  [ "$(tail -c 2 "$dir/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text: no CR LF at its end"
done
readme="$(tr -d '\r' <"$dir/README.txt")"
for want in "Tumbravu $version" Left Right Up Down Escape F10 "New Game" "High Score" Quit \
  Colour Monochrome Pastel "Sound On" "Sound Off" About Vuzarivo.hsc VirtualStore LICENSE.txt \
  "system locale" "non-Unicode programs" "Japanese (Japan)" "delete this folder"; do
  grep -qF "$want" <<<"$readme" || fail "README.txt does not mention $want"
done
grep -q "MIT License" "$dir/LICENSE.txt" || fail "LICENSE.txt is not the MIT license"

# The exe as released imports what the Windows build's check allows, no C runtime.
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/../wine/check_imports.sh" "$dir/tumbravu.exe" "$here/../wine/imports.allow" >"$dir/imports" ||
  fail "the released exe: $(cat "$dir/imports")"

"$windres" -i "$dir/tumbravu.exe" -O rc -o "$dir/exe.rc"
IFS=. read -r major minor patch <<<"$version"
for want in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
  "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
  "VALUE \"ProductName\", \"Tumbravu\"" "VALUE \"FileDescription\"," "VALUE \"LegalCopyright\","; do
  grep -qF "$want" "$dir/exe.rc" || fail "the exe's version resource lacks: $want"
done

# Everything but the version block, against the native build's image of
# tumbravu.rc; an exe keeps no memory flags, so they are left out.
awk '/^\/\* Type: version/ { skip = 1 } /^\/\* Type: / && !/version/ { skip = 0 } !skip' \
  "$dir/exe.rc" >"$dir/exe-rest.rc"
"$windres" -i "$native_res" -O rc -o "$dir/native.rc"
sed -E 's/ (MOVEABLE|PURE|DISCARDABLE|PRELOAD|FIXED|IMPURE|LOADONCALL)//g' "$dir/native.rc" \
  >"$dir/native-rest.rc"
sed -i -E '/^$/d' "$dir/exe-rest.rc" "$dir/native-rest.rc"
diff -q "$dir/exe-rest.rc" "$dir/native-rest.rc" >/dev/null ||
  fail "the exe's resources besides its version differ from tumbravu.rc's: $(diff "$dir/exe-rest.rc" "$dir/native-rest.rc" | head -5)"
echo "win32 zip: the files in $folder/, version $version, other resources as tumbravu.rc"
