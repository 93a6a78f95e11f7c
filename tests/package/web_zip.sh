#!/usr/bin/env bash
# The web zip holds the web build's site exactly; skipped (77) while there
# is no web build.
# Usage: web_zip.sh ZIP SITE_DIR
set -euo pipefail
zip="$1"
site="$2"
if [ ! -d "$site" ]; then
  echo "no web build at $site: nothing to check"
  exit 77
fi
[ -f "$zip" ] || { echo "no $zip yet (scripts/package.sh writes it): skipped"; exit 77; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
unzip -q "$zip" -d "$dir"
[ -n "$(ls -A "$dir")" ] || { echo "the web zip is empty"; exit 1; }
diff -r "$site" "$dir" || { echo "the web zip differs from $site"; exit 1; }
echo "web zip: $(find "$dir" -type f | wc -l) files, the site exactly"
