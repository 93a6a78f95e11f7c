#!/usr/bin/env bash
# cp932_matches_native.sh NATIVE_DUMP NODE WEB_DUMP_JS
# Runs cp932_dump of the native build and of the browser build under node and
# checks that both convert every input alike.
set -euo pipefail
native=$1 node=$2 web=$3

if [ ! -x "$native" ]; then
  echo "no native cp932_dump at $native: build the native preset first" >&2
  exit 1
fi

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$native" "$dir/native.txt"
"$node" "$web" "$dir/web.txt"
if ! cmp -s "$dir/native.txt" "$dir/web.txt"; then
  echo "the two builds convert differently (input, then output as hex; < native, > web):" >&2
  diff "$dir/native.txt" "$dir/web.txt" >"$dir/diff.txt" || true
  head -n 10 "$dir/diff.txt" >&2
  exit 1
fi
echo "$(wc -l <"$dir/native.txt") conversions alike"
