#!/usr/bin/env bash
# Runs startup_probe.exe (a program on the exe's own start-up) under Wine in
# a prefix of its own, started in the ways a player's Windows starts a
# program, and checks its report: constructors before WinMain in their order,
# the command line without the program name, the show state the starter
# asked for, the memory functions, destructors after WinMain, and WinMain's
# result as the exit code.
#   startup_under_wine.sh PROBE_EXE
# Exit code 77 means skipped: the win32 preset has not built the probe.
set -uo pipefail

probe="$1"
[ -f "$probe" ] || { echo "skipped: no $probe (the win32 preset builds it)"; exit 77; }

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
# No window is made: the probe needs no display.
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

wineboot -i >/dev/null 2>&1 || { echo "FAIL: no Wine prefix"; exit 1; }

# The probe twice: as it is, and in a folder whose name has a blank, which
# Windows puts in quotes on the command line.
mkdir -p "$work/run/Tumbravu Games"
cp "$probe" "$work/run/probe.exe"
cp "$probe" "$work/run/Tumbravu Games/probe.exe"
cd "$work/run" || exit 1
report="$work/run/report.txt"
export STARTUP_PROBE_REPORT='Z:'"${report//\//\\}"

failures=0

# check NAME TAIL SHOW COMMAND...: runs COMMAND and compares the report with
# what the probe must have been given.
check() {
    local name="$1" tail="$2" show="$3"
    shift 3
    rm -f "$report"
    timeout 60 "$@" >/dev/null 2>&1
    local code=$?
    local problems=""
    [ "$code" -eq 23 ] || problems+=" exit code $code, not WinMain's 23;"
    if [ ! -f "$report" ]; then
        problems+=" no report;"
    else
        local expected_head
        expected_head="$(printf '%s\n' "constructed pab" "instance ok" "previous ok" \
            "tail [$tail]" "show $show")"
        [ "$(head -n 5 "$report")" = "$expected_head" ] ||
            problems+=" start-up gave: $(head -n 5 "$report" | tr '\n' '|');"
        # Between the start and the destructors' line, each memory check.
        local checks
        checks="$(sed -n '6,$p' "$report" | sed '$d')"
        [ -n "$checks" ] || problems+=" no memory checks;"
        local failed
        failed="$(grep -v ' ok$' <<<"$checks")"
        [ -z "$failed" ] || problems+=" $(tr '\n' '|' <<<"$failed");"
        [ "$(tail -n 1 "$report")" = "pabBA" ] ||
            problems+=" constructors and destructors: $(tail -n 1 "$report");"
    fi
    if [ -n "$problems" ]; then
        echo "FAIL $name:$problems"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

#     case                         tail                 show  how it is started
check "no arguments"               ""                   10    wine probe.exe
check "arguments, one quoted"      'one "two three"'    10    wine probe.exe one "two three"
check "folder name with a blank"   "/x"                 10    wine "Tumbravu Games/probe.exe" /x
check "started normal"             "x"                  1     wine start /wait probe.exe x
check "started minimized"          "x"                  2     wine start /wait /min probe.exe x
check "started maximized"          "x"                  3     wine start /wait /max probe.exe x

[ "$failures" -eq 0 ] || { echo "$failures start-up case(s) failed"; exit 1; }
echo "start-up checks passed"
