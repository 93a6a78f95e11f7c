#!/usr/bin/env bash
# Runs one Windows GoogleTest program under Wine with code page 932, in a
# copy of the prefix that `e2e.sh setup STATE_DIR` made and an X display of
# its own.
#   gtest_under_wine.sh STATE_DIR EXE
# The XML report goes to STATE_DIR/gtest/<program>.xml; the exit code is the
# program's (GoogleTest gives 1 when any case fails), or 77 (skipped) where no
# Windows build has been made.
set -uo pipefail

state="$1"
exe="$2"
here="$(cd "$(dirname "$0")" && pwd)"

if [ ! -f "$exe" ]; then
    echo "skipped: no $exe (the win32 preset builds it)"
    exit 77
fi

# shellcheck source=tests/wine/wine_env.sh
. "$here/wine_env.sh"
name="$(basename "$exe" .exe)"
wine_env_enter "$state" "$name"
# On a desktop without a window manager each window Wine takes down costs it
# some 2 s of waiting (a case with one window: 2014 ms, and 23 ms with one);
# Windows always has its shell.
wine_env_start_window_manager || {
    echo "FAIL: the window manager did not start"
    exit 1
}

mkdir -p "$state/gtest"
report="$state/gtest/$name.xml"
rm -f "$report"

# Wine reads the report path as a Windows one: the host root is drive Z:.
cd "$(dirname "$exe")" || exit 1
LC_ALL=ja_JP.UTF-8 timeout 170 wine "$(basename "$exe")" "--gtest_output=xml:Z:$report"
code=$?
[ -f "$report" ] || echo "no report written: the program did not finish"
exit "$code"
