#!/usr/bin/env bash
# Two copies of tumbravu.exe under Wine, one score file: each plays to its
# end on an X display of its own, and both confirm their names one right
# after the other while a third program holds the file for 1.2 s, as another
# copy's pass would, so that both passes find it busy and meet. Every round, both scores must be in the file.
#   score_race.sh EXE [ROUNDS]
# Exit code 77 means skipped: no Windows build has been made.
set -uo pipefail

exe="$1"
rounds="${2:-1}"
# How long the third program holds the file around the confirmations.
hold_ms="${TUMBRAVU_RACE_HOLD_MS:-1200}"
[ -f "$exe" ] || { echo "skipped: no $exe (the win32 preset builds it)"; exit 77; }
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

state="$(mktemp -d "${TMPDIR:-/tmp}/tumbravu-wine-race-XXXXXX")"
export WINEPREFIX="$state/prefix"
# shellcheck source=tests/wine/wine_env.sh
. "$(dirname "$0")/wine_env.sh"
score_file="$WINEPREFIX/drive_c/windows/Vuzarivo.hsc"
xvfb_pids=()
game_pids=()

cleanup() {
    local p
    for p in "${game_pids[@]}"; do kill "$p" 2>/dev/null; done
    wineserver -k 2>/dev/null
    for p in "${xvfb_pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$state"
}
trap cleanup EXIT

# With TUMBRAVU_RACE_SHOTS set, a failure leaves both screens there.
fail() {
    echo "FAIL: $*"
    if [ -n "${TUMBRAVU_RACE_SHOTS:-}" ]; then
        mkdir -p "$TUMBRAVU_RACE_SHOTS"
        for i in "${!displays[@]}"; do
            DISPLAY="${displays[$i]}" import -window root "$TUMBRAVU_RACE_SHOTS/screen$i.png"
        done
    fi
    exit 1
}

# A display of its own, numbered by the server itself, into displays[$1].
displays=()
start_display() {
    local fifo="$state/displayfd.$1" n
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pids+=($!)
    read -r -t 20 n <"$fifo" || return 1
    displays[$1]=":$n"
}

for i in 0 1; do
    start_display "$i" || fail "no X display"
done
holder="$state/score_holder.exe"
i686-w64-mingw32-gcc -O2 -mwindows -o "$holder" "$(dirname "$0")/score_holder.c" || fail "no holder built"
DISPLAY="${displays[0]}" wineboot -i >/dev/null 2>&1
wineserver -w
[ -d "$WINEPREFIX/drive_c/windows" ] || fail "the Wine prefix was not made"

# xdotool on copy $1's display.
xdo() {
    local i="$1"
    shift
    DISPLAY="${displays[$i]}" xdotool "$@" 2>/dev/null
}

# The width and height of copy $1's window $2.
window_size() {
    xdo "$1" getwindowgeometry "$2" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'
}

# Starts copy $1; its main window in win[$1].
win=()
launch() {
    local i="$1" w=""
    (cd "$(dirname "$exe")" && DISPLAY="${displays[$i]}" LC_ALL=ja_JP.UTF-8 \
        exec wine "$(basename "$exe")") >"$state/wine.$i.log" 2>&1 &
    game_pids[$i]=$!
    for _ in $(seq 150); do
        w="$(xdo "$i" search --onlyvisible --class tumbravu.exe | head -1)"
        [ -n "$w" ] && break
        sleep 0.2
    done
    [ -n "$w" ] || return 1
    win[$i]="$w"
    # With no window manager the keyboard follows the pointer.
    xdo "$i" mousemove --window "$w" 70 200
    sleep 1.5
}

# Copy $1 plays with fast drops to its end, answers the box and types $2
# into the name dialog; the dialog's window on stdout.
play_to_the_name() {
    local i="$1" box="" dialog
    for _ in $(seq 100); do
        xdo "$i" keydown Down
        sleep 0.5
        box="$(xdo "$i" search --onlyvisible --name '^Game Over$' | head -1)"
        [ -n "$box" ] && break
    done
    xdo "$i" keyup Down
    if [ -z "$box" ]; then
        for w in $(xdo "$i" search --onlyvisible --name '.'); do
            echo "copy $i shows: $w $(xdo "$i" getwindowname "$w")" >&2
        done
        return 1
    fi
    xdo "$i" mousemove --window "$box" 10 10
    sleep 0.3
    xdo "$i" key Return
    dialog="$(DISPLAY="${displays[$i]}" find_titled 'ﾊｲｽｺｱ' 50)" || { echo "copy $i: no name dialog" >&2; return 1; }
    xdo "$i" mousemove --window "$dialog" 10 10
    sleep 0.5
    xdo "$i" type --delay 100 "$2"
    sleep 0.3
    echo "$dialog"
}

# The names in the file, one a line.
names_of() {
    local at
    for at in 6 20 34; do
        dd if="$1" bs=1 skip="$at" count=10 status=none | tr '\000' '\n' | head -n 1
    done
}

lost=0
for ((r = 1; r <= rounds; r++)); do
    rm -f "$score_file"
    # Wine gives the keyboard to one foreground window for all its
    # processes, so the copies start and play in turn.
    launch 0 || fail "round $r: copy 0 showed no window"
    dialog0="$(play_to_the_name 0 wa)" || fail "round $r: copy 0 reached no name dialog"
    launch 1 || fail "round $r: copy 1 showed no window"
    dialog1="$(play_to_the_name 1 wb)" || fail "round $r: copy 1 reached no name dialog"
    # Both confirm while a third program holds the file, so that both
    # passes find it busy and meet when it is let go. Wine gives keys to one
    # foreground window for all its processes (copy 1's, the last to play),
    # and a click makes its window the foreground one: so copy 1 takes
    # Return first, and copy 0 a click on its OK button 100 to 300 ms later,
    # once Wine has handed the key over (sooner, on a busy machine, the
    # click could take the foreground before the key is delivered). OK sits
    # at 71, 7 and is 29 x 14 of the dialog's 107 x 51 units.
    read -r w h <<<"$(window_size 0 "$dialog0")"
    xdo 0 mousemove --window "$dialog0" $(((71 * 2 + 29) * w / 214)) $(((7 * 2 + 14) * h / 102))
    sleep 0.5
    rm -f "$state/held"
    DISPLAY="${displays[0]}" wine "$holder" "$hold_ms" >"$state/held" 2>/dev/null &
    holder_pid=$!
    for _ in $(seq 1000); do
        grep -q held "$state/held" 2>/dev/null && break
        sleep 0.01
    done
    grep -q held "$state/held" || fail "round $r: the holder did not get the file"
    xdo 1 key Return
    sleep "$(printf '0.%03d' $((100 + RANDOM % 201)))"
    xdo 0 click 1
    wait "$holder_pid" || fail "round $r: the holder failed"
    for i in 0 1; do
        table="$(DISPLAY="${displays[$i]}" find_titled 'High Score' 50)" || fail "round $r: copy $i showed no table"
        # The box's OK is centred 21 pixels above its bottom edge.
        read -r w h <<<"$(window_size "$i" "$table")"
        xdo "$i" mousemove --window "$table" $((w / 2)) $((h - 21)) click 1
        sleep 0.5
        # A click in the well makes the copy the foreground one for the keys.
        xdo "$i" mousemove --window "${win[$i]}" 70 200 click 1
        sleep 0.5
        xdo "$i" key alt+f
        sleep 0.4
        xdo "$i" key q
    done
    for i in 0 1; do
        for _ in $(seq 100); do
            kill -0 "${game_pids[$i]}" 2>/dev/null || break
            sleep 0.2
        done
        wait "${game_pids[$i]}" || fail "round $r: copy $i did not end with code 0"
    done
    have="$(names_of "$score_file")"
    for n in wa wb; do
        grep -qx "$n" <<<"$have" || lost=$((lost + 1))
    done
done
echo "2 Windows copies ending games together under Wine: $rounds rounds, scores lost $lost of $((rounds * 2))"
[ "$lost" -eq 0 ]
