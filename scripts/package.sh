#!/usr/bin/env bash
# Installs what is missing and writes the release files into dist/:
#   tumbravu_VERSION_ARCH.deb      the Debian package of the native game
#   tumbravu-VERSION-win32.zip     tumbravu-VERSION/ with tumbravu.exe, README.txt, LICENSE.txt
#   tumbravu-VERSION-web.zip       the web build's static site
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh package

jobs="$(nproc)"
mkdir -p dist

# ---- The Debian package -----------------------------------------------------
# Debian's own build flags (all hardening, optimisation); the preset installs
# to /usr, a game's program goes to /usr/games.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package -DCMAKE_INSTALL_BINDIR=games \
  "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package -j "$jobs" --target tumbravu
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)"
arch="$(dpkg --print-architecture)"

stage=build/package/deb-root
rm -rf "$stage"
DESTDIR="$PWD/$stage" cmake --install build/package >/dev/null
program="$stage/usr/games/tumbravu"

# What Debian's tools would have done: a stripped binary, compressed manual
# page and changelogs, the copyright file, files owned by root with the
# usual modes.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$program"
doc="$stage/usr/share/doc/tumbravu"
gzip -9n "$stage/usr/share/man/man6/tumbravu.6"
cp packaging/debian/copyright "$doc/copyright"
release_date="$(sed -n "s/^## $version (\(.*\))\$/\1/p" CHANGELOG.md)"
if [ -z "$release_date" ]; then
  echo "package.sh: CHANGELOG.md has no entry for $version" >&2
  exit 1
fi
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$(LC_ALL=C date -u -R -d "$release_date")/" \
  packaging/debian/changelog.in | gzip -9n >"$doc/changelog.gz"
gzip -9n "$doc/CHANGELOG.md"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$program"

# Depends from the libraries the binary links (dpkg-shlibdeps reads the
# package's name from a control file, which it wants in debian/).
shlibs_dir=build/package/shlibs
mkdir -p "$shlibs_dir/debian"
printf 'Source: tumbravu\n\nPackage: tumbravu\nArchitecture: any\n' >"$shlibs_dir/debian/control"
depends="$(cd "$shlibs_dir" && dpkg-shlibdeps -O "-e$OLDPWD/$program" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
if [ -z "$depends" ]; then
  echo "package.sh: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
  -e "s/@DEPENDS@/$depends/" packaging/debian/control.in >"$stage/DEBIAN/control"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
deb="dist/tumbravu_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "wrote $deb"

# ---- Windows ------------------------------------------------------------------
cmake --preset win32-release >/dev/null
cmake --build --preset win32-release -j "$jobs" --target tumbravu
win_zip="$PWD/dist/tumbravu-$version-win32.zip"
rm -f "$win_zip"
win_root=build/win32-release/zip-root
rm -rf "$win_root"
# One folder inside, so that unpacking where the zip lies keeps its files together.
win_folder="tumbravu-$version"
cmake --install build/win32-release --prefix "$win_root/$win_folder" >/dev/null
(cd "$win_root" && zip -q -X -r "$win_zip" "$win_folder")
echo "wrote dist/tumbravu-$version-win32.zip"

# ---- Web ----------------------------------------------------------------------
web_zip="$PWD/dist/tumbravu-$version-web.zip"
rm -f "$web_zip"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
(cd build/web/site && zip -q -X -r "$web_zip" .)
echo "wrote dist/tumbravu-$version-web.zip"
