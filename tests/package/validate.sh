#!/usr/bin/env bash
# One validator on one file; any complaint fails.
# Usage: validate.sh desktop|metainfo|man|lintian FILE
set -euo pipefail
kind="$1"
file="$2"
if [ ! -f "$file" ]; then
  # The .deb is a release file: without scripts/package.sh's run there is
  # nothing to check yet (the test command always writes it first).
  [ "$kind" = lintian ] && { echo "no $file yet (scripts/package.sh writes it): skipped"; exit 77; }
  echo "missing $file"
  exit 1
fi

case "$kind" in
  desktop)
    # It exits 0 on warnings and hints: only silence passes.
    out="$(desktop-file-validate "$file" 2>&1)" || { echo "$out"; exit 1; }
    [ -z "$out" ] || { echo "$out"; exit 1; }
    ;;
  metainfo)
    appstreamcli validate --no-net "$file"
    ;;
  man)
    # The warnings go to standard error; the page itself is thrown away. A
    # terminal with UTF-8 and one without, which cannot show the Japanese.
    for locale in C.UTF-8 C; do
      warnings="$(LC_ALL=$locale MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)"
      [ -z "$warnings" ] || { echo "in the locale $locale:"; echo "$warnings"; exit 1; }
    done
    # And it says what it has to: the sections a reader looks for.
    page="$(MANROFFSEQ='' MANWIDTH=80 man -l "$file" 2>/dev/null)"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS 'CONTROL PAD' MENUS FILES \
      ENVIRONMENT 'EXIT STATUS'; do
      grep -qx "$section" <<<"$page" || { echo "no section $section"; exit 1; }
    done
    ;;
  lintian)
    # Errors fail; the warnings are printed for the log.
    lintian --fail-on error "$file"
    ;;
  *)
    echo "unknown kind $kind"
    exit 2
    ;;
esac
echo "$kind: $(basename "$file") passes"
