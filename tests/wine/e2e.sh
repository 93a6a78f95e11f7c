#!/usr/bin/env bash
# End-to-end tests of tumbravu.exe under Wine in a virtual X display.
#   e2e.sh setup STATE_DIR [NEEDED...] the Wine prefix every test starts from,
#                                       unless none of the NEEDED files exists
#   e2e.sh SCENARIO STATE_DIR EXE      one scenario (see the case below), in a
#                                       copy of that prefix and an X display of
#                                       its own
#   e2e.sh cleanup STATE_DIR          removes the prefix
# Exit code 77 means skipped: no Windows build has been made (scripts/test.sh
# makes one first).
# Screenshots go to STATE_DIR/SCENARIO/shots for a person to look at.
set -uo pipefail

what="$1"
state="$2"
exe="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

# shellcheck source=tests/wine/wine_env.sh
. "$here/wine_env.sh"

shots="$state/$what/shots"

fail() {
    echo "FAIL: $*"
    # What Wine said, for a start that went wrong.
    [ -s "$state/$what/wine.log" ] && tail -n 20 "$state/$what/wine.log"
    exit 1
}

# Waits until no window of the game is left on the display, so that the next
# start cannot find a window of the last one.
wait_windows_gone() {
    for _ in $(seq 50); do
        [ -z "$(xdotool search --class tumbravu.exe 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    return 1
}

# Starts the game; sets $pid and $win.
launch() {
    wait_windows_gone || fail "a window of an earlier start is still there"
    (cd "$(dirname "$exe")" && LC_ALL=ja_JP.UTF-8 exec wine "$(basename "$exe")") >"$state/$what/wine.log" 2>&1 &
    pid=$!
    win=""
    # A fresh prefix's first start can take long on a busy machine.
    for _ in $(seq 300); do
        win="$(xdotool search --onlyvisible --class tumbravu.exe 2>/dev/null | head -1)"
        [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || fail "no window appeared"
    # Ready once the first paint shows: the panel brings many colours.
    for _ in $(seq 50); do
        colours="$(import -window "$win" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null)"
        [ "${colours:-0}" -gt 6 ] && break
        sleep 0.2
    done
    # Keys are typed as real input (XTEST), not sent to the window: with no
    # window manager the keyboard follows the pointer, so it rests on the
    # well. Wine may drop keys sent straight to a window while it is busy.
    xdotool mousemove --window "$win" 70 200
    wait_settled || fail "the window never showed the same picture twice in a row"
}

# Waits up to 10 s until two screenshots in a row agree: the start is over
# and no blink of the waiting piece is under way.
wait_settled() {
    local deadline=$((SECONDS + 10)) a="$state/$what/settle-a.png" b="$state/$what/settle-b.png"
    while [ "$SECONDS" -lt "$deadline" ]; do
        import -window "$win" "$a" 2>/dev/null && import -window "$win" "$b" 2>/dev/null &&
            [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for the game to end; fails unless it ends with code 0.
wait_exit() {
    local code
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        fail "the game did not end"
    fi
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code"
    wait_windows_gone || fail "the window stayed after the end"
}

# Types into another window of the game (a box or the dialog): the pointer
# goes there first, since the keyboard follows it.
type_into() {
    local target="$1"
    shift
    xdotool mousemove --window "$target" 10 10
    sleep 0.3
    xdotool "$@"
    sleep 0.3
}

keys() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.4
    done
}

shot() {
    mkdir -p "$shots"
    import -window "$win" "$shots/$1.png"
}

# Number of pixels of a screenshot that have the colour of a sheet's pixel.
count_colour() {
    local png="$1" sheet="$2" x="$3" y="$4" colour
    colour="$(convert "$sheet" -crop "1x1+$x+$y" -depth 8 txt:- | awk 'NR==2 {print $3}')"
    convert "$png" -depth 8 txt:- | awk -v c="$colour" 'NR>1 && $3==c {n++} END {print n+0}'
}

# The bounding box WxH+X+Y of the pixels that differ between two shots
# (0x0+... when none do).
changed_box() {
    convert "$shots/$1.png" "$shots/$2.png" -compose difference -composite \
        -threshold 0 -format '%@' info: 2>/dev/null
}

file_hex() {
    od -An -v -tx1 "$1" | tr -d ' \n'
}

expected_fresh="10f0"
for _ in 1 2 3; do expected_fresh+="000000006e6f626f647900000000"; done
expected_fresh+="0880000009800000"

skip() {
    echo "skipped: $*"
    exit 77
}

case "$what" in
setup | cleanup) ;;
*)
    [ -f "$exe" ] || skip "no $exe (the win32 preset builds it)"
    wine_env_enter "$state" "$what"
    ;;
esac
score_file="${WINEPREFIX:-}/drive_c/windows/Vuzarivo.hsc"

case "$what" in
setup)
    if [ "$#" -gt 2 ]; then
        found=0
        for needed in "${@:3}"; do [ -e "$needed" ] && found=1; done
        [ "$found" -eq 1 ] || skip "none of ${*:3} (the win32 preset builds them)"
    fi
    mkdir -p "$state"
    export WINEPREFIX
    WINEPREFIX="$(wine_env_template "$state")"
    rm -rf "$WINEPREFIX"
    wine_env_dir="$state/setup"
    mkdir -p "$wine_env_dir"
    trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
    wine_env_start_display "$wine_env_dir" || fail "no X display could be started"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -d "$WINEPREFIX/drive_c/windows" ] || fail "the Wine prefix was not made"
    echo "prefix ready"
    ;;
cleanup)
    rm -rf "$(wine_env_template "$state")"
    echo "cleaned up"
    ;;
first_start)
    rm -f "$score_file"
    launch
    title="$(xdotool getwindowname "$win")"
    [ "$title" = "tumbraみに" ] || fail "window title is '$title'"
    shot first_start
    keys alt+f q
    wait_exit
    [ -f "$score_file" ] || fail "no score file"
    [ "$(file_hex "$score_file")" = "$expected_fresh" ] || fail "score file: $(file_hex "$score_file")"
    echo "first start made the 52-byte score file and ended with code 0"
    ;;
mono_kept)
    # Monochrome, sound off, a table of our own: must come back unchanged.
    printf '\x10\xf0\x39\x30\x00\x00AKI\x00\x00\x00\x00\x00\x00\x00' >"$score_file"
    printf '\x64\x00\x00\x00\x82\xdd\x82\xc9\x00\x00\x00\x00\x00\x00' >>"$score_file"
    printf '\x00\x00\x00\x00nobody\x00\x00\x00\x00\x07\x80\x00\x00\x0a\x80\x00\x00' >>"$score_file"
    before="$(file_hex "$score_file")"
    launch
    shot mono
    mono_pixels="$(count_colour "$shots/mono.png" "$root/res/sheet_mono.bmp" 119 7)"
    # 190 cells of 14 x 14 less the waiting piece: far more than 30000.
    [ "$mono_pixels" -gt 30000 ] || fail "only $mono_pixels pixels of the monochrome empty tile"
    keys alt+f q
    wait_exit
    [ "$(file_hex "$score_file")" = "$before" ] || fail "file changed: $(file_hex "$score_file")"
    echo "monochrome scheme shown ($mono_pixels well pixels) and the file written back unchanged"
    ;;
arrows)
    rm -f "$score_file"
    launch
    # The waiting piece blinks for 20 ms every 400 ms: take as "before" two
    # shots in a row that agree, and as "after" a change that two shots in a
    # row show, so that a blink is never taken for a move.
    for _ in $(seq 10); do
        shot arrows_before
        shot arrows_again
        same="$(changed_box arrows_before arrows_again)"
        [ "${same%%x*}" = 0 ] && break
    done
    keys Left Up
    # A loaded machine may take a while to show it: look for up to 5 s.
    for _ in $(seq 25); do
        shot arrows_after
        first="$(changed_box arrows_before arrows_after)"
        shot arrows_after
        diffbox="$(changed_box arrows_before arrows_after)"
        [ "${first%%x*}" != 0 ] && [ "${diffbox%%x*}" != 0 ] && break
        sleep 0.2
    done
    keys alt+f q
    wait_exit
    [ -n "$diffbox" ] || fail "no difference after the arrow keys"
    # WxH+X+Y of the changed pixels, in window coordinates.
    IFS='x+' read -r w h x y <<<"$diffbox"
    echo "changed region: $diffbox"
    [ "$w" -gt 0 ] || fail "the arrow keys changed nothing"
    # The well spans client x 3..142 (the panel starts at 145); the frame
    # adds a few pixels, never 10.
    [ $((x + w)) -le 152 ] || fail "pixels outside the well changed ($diffbox)"
    [ "$h" -le 266 ] || fail "changed region taller than the well ($diffbox)"
    echo "arrow keys moved and turned the piece inside the well"
    ;;
colour_menu)
    rm -f "$score_file"
    launch
    keys alt+o c
    shot colour
    keys alt+F4
    wait_exit
    scheme="$(od -An -j44 -N4 -tu4 "$score_file" | tr -d ' ')"
    [ "$scheme" = 32774 ] || fail "scheme in the file is $scheme"
    echo "colour scheme chosen from the menu is in the file after closing"
    ;;
game_over_name)
    # Play to the end with fast drops, answer the boxes and the name dialog
    # of the real Windows dialog manager, and find the name in the file.
    rm -f "$score_file"
    launch
    box=""
    # The well fills in well under a minute of fast drops.
    deadline=$((SECONDS + 90))
    while [ -z "$box" ] && [ "$SECONDS" -lt "$deadline" ]; do
        # A fresh press for each piece; no release, which would end the drop.
        xdotool keydown Down 2>/dev/null
        sleep 0.2
        box="$(xdotool search --onlyvisible --name '^Game Over$' 2>/dev/null | head -1)"
    done
    if [ -z "$box" ]; then
        shot no_game_over
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            echo "visible: $w $(xdotool getwindowname "$w" 2>/dev/null)"
        done
        fail "no Game Over box"
    fi
    xdotool keyup Down 2>/dev/null
    shot game_over
    type_into "$box" key Return
    dialog="$(find_titled 'ﾊｲｽｺｱ')" || fail "no name dialog"
    sleep 0.5
    type_into "$dialog" type --delay 100 wine
    type_into "$dialog" key Return
    table="$(find_titled 'High Score')" || fail "no High Score box after the name"
    mkdir -p "$shots"
    import -window root "$shots/high_score.png"
    type_into "$table" key Return
    xdotool mousemove --window "$win" 70 200
    sleep 0.5
    keys alt+f q
    wait_exit
    hex="$(file_hex "$score_file")"
    # Entry 1: a score above 0, then "wine" and its terminator.
    score="$(od -An -j2 -N4 -tu4 "$score_file" | tr -d ' ')"
    [ "${hex:12:10}" = "77696e6500" ] || fail "entry 1 name bytes: ${hex:12:20}"
    [ "$score" -gt 0 ] || fail "entry 1 score $score"
    [ "${hex:32:8}" = "00000000" ] || fail "entry 2 should still be 0: $hex"
    [ "$(stat -c %s "$score_file")" -eq 52 ] || fail "file is not 52 bytes"
    echo "game over with score $score; the name typed into the dialog is entry 1"
    ;;
*)
    fail "unknown scenario $what"
    ;;
esac
