#!/usr/bin/env bash
# Runs one Windows GoogleTest program under Wine, in the prefix and display
# that `e2e.sh setup STATE_DIR` made, with code page 932.
#   gtest_under_wine.sh STATE_DIR EXE
# The XML report goes to STATE_DIR/gtest/<program>.xml; the exit code is the
# program's (GoogleTest gives 1 when any case fails), or 77 (skipped) where no
# Windows build has been made.
set -uo pipefail

state="$1"
exe="$2"

export WINEPREFIX="$state/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
[ -f "$state/display" ] && export DISPLAY="$(cat "$state/display")"

if [ ! -f "$exe" ]; then
    echo "skipped: no $exe (the win32 preset builds it)"
    exit 77
fi
[ -d "$WINEPREFIX/drive_c" ] || {
    echo "FAIL: no Wine prefix in $state"
    exit 1
}

name="$(basename "$exe" .exe)"
mkdir -p "$state/gtest"
report="$state/gtest/$name.xml"
rm -f "$report"

# Wine reads the report path as a Windows one: the host root is drive Z:.
cd "$(dirname "$exe")" || exit 1
LC_ALL=ja_JP.UTF-8 timeout 170 wine "$(basename "$exe")" "--gtest_output=xml:Z:$report"
code=$?
[ -f "$report" ] || echo "no report written: the program did not finish"
exit "$code"
