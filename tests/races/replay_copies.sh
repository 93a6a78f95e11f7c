#!/bin/bash
# Copies of the replay tool racing for one score file, as a player's copies
# of the program would: many starting and closing at once on a good table,
# two or three ending their games within a few milliseconds of each other,
# a copy killed at a random moment of its write passes, and copies ended by
# SIGTERM, SIGINT or SIGHUP (their temporary folders must go).
#
#   replay_copies.sh REPLAY [START_ROUNDS [END_ROUNDS [KILL_ROUNDS]]]
#
# Prints one line of figures per target and fails when any round lost data.
set -u

replay=$1
start_rounds=${2:-200}
end_rounds=${3:-100}
kill_rounds=${4:-200}

work=$(mktemp -d "${TMPDIR:-/tmp}/replay-copies-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# A good table: ann 300, bob 200, cy 10; monochrome, sound off.
good_table() {
    printf '\x10\xf0'
    printf '\x2c\x01\x00\x00ann\x00\x00\x00\x00\x00\x00\x00'
    printf '\xc8\x00\x00\x00bob\x00\x00\x00\x00\x00\x00\x00'
    printf '\x0a\x00\x00\x00cy\x00\x00\x00\x00\x00\x00\x00\x00'
    printf '\x07\x80\x00\x00\x0a\x80\x00\x00'
}
good_table > "$work/good"
[ "$(stat -c %s "$work/good")" = 52 ] || { echo "bad fixture"; exit 2; }

printf '100 close\n' > "$work/close.txt"
# Down pressed again and again until the game is over, then the name.
game_script() {
    local t=500 i
    for ((i = 0; i < 200; i++)); do
        echo "$t down down"
        echo "$((t + 200)) up down"
        t=$((t + 400))
    done
    echo "$((t + 2000)) name $1"
    echo "$((t + 5000)) close"
}
for n in c1 c2 c3 solo; do game_script "$n" > "$work/game-$n.txt"; done

# A random pause of 0 to $1 ms, in microsecond steps.
pause_up_to() {
    local us=$((RANDOM * 32768 + RANDOM))
    us=$((us % ($1 * 1000 + 1)))
    sleep "$(printf '0.%06d' "$us")"
}

# The names the table holds, one a line.
names_of() {
    local f=$1 at
    for at in 6 20 34; do
        dd if="$f" bs=1 skip=$at count=10 status=none | tr '\000' '\n' | head -n 1
    done
}

# 1. Eight copies start and close together: the table must never change.
dir=$work/start
mkdir -p "$dir"
changed=0
bad_exit=0
for ((r = 0; r < start_rounds; r++)); do
    cp "$work/good" "$dir/Vuzarivo.hsc"
    pids=()
    for ((c = 0; c < 8; c++)); do
        "$replay" --windows-dir "$dir" "$work/close.txt" > /dev/null &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || bad_exit=$((bad_exit + 1)); done
    cmp -s "$work/good" "$dir/Vuzarivo.hsc" || changed=$((changed + 1))
done
echo "8 copies starting together: $start_rounds rounds, table changed in $changed, copies failed $bad_exit"
[ "$changed" = 0 ] && [ "$bad_exit" = 0 ] || failed=1

# 2. Two and three copies end their games within 0 to 10 ms of each other:
# every copy's score must be in the table.
for copies in 2 3; do
    dir=$work/end$copies
    mkdir -p "$dir"
    lost=0
    for ((r = 0; r < end_rounds; r++)); do
        rm -f "$dir/Vuzarivo.hsc"
        "$replay" --windows-dir "$dir" "$work/close.txt" > /dev/null
        pids=()
        for ((c = 1; c <= copies; c++)); do
            "$replay" --box-ms 100 --windows-dir "$dir" "$work/game-c$c.txt" > /dev/null &
            pids+=($!)
            [ "$c" -lt "$copies" ] && pause_up_to 10
        done
        for p in "${pids[@]}"; do wait "$p"; done
        have=$(names_of "$dir/Vuzarivo.hsc")
        for ((c = 1; c <= copies; c++)); do
            grep -qx "c$c" <<< "$have" || lost=$((lost + 1))
        done
    done
    echo "$copies copies ending together: $end_rounds rounds, scores lost $lost of $((end_rounds * copies))"
    [ "$lost" = 0 ] || failed=1
done

# 3. A copy killed at a random moment while it writes: the file is the old
# one or the new one, whole, and at most one copy of a killed write stays.
dir=$work/kill
mkdir -p "$dir"
cp "$work/good" "$dir/Vuzarivo.hsc"
"$replay" --box-ms 100 --windows-dir "$dir" "$work/game-solo.txt" > /dev/null
cp "$dir/Vuzarivo.hsc" "$work/new"
cmp -s "$work/good" "$work/new" && { echo "the game changed nothing"; exit 2; }
# How long a whole run takes here, so that the kills spread over all of it.
begin=$(date +%s%N)
for ((r = 0; r < 5; r++)); do
    cp "$work/good" "$dir/Vuzarivo.hsc"
    "$replay" --box-ms 100 --windows-dir "$dir" "$work/game-solo.txt" > /dev/null
done
run_ms=$(( ($(date +%s%N) - begin) / 5000000 + 2 ))
torn=0
piled=0
inside=0
became_new=0
for ((r = 0; r < kill_rounds; r++)); do
    cp "$work/good" "$dir/Vuzarivo.hsc"
    "$replay" --box-ms 100 --windows-dir "$dir" "$work/game-solo.txt" > /dev/null &
    p=$!
    pause_up_to "$run_ms"
    kill -KILL "$p" 2> /dev/null
    wait "$p" 2> /dev/null
    if cmp -s "$dir/Vuzarivo.hsc" "$work/new"; then
        became_new=$((became_new + 1))
    elif ! cmp -s "$dir/Vuzarivo.hsc" "$work/good"; then
        torn=$((torn + 1))
    fi
    left=$(find "$dir" -maxdepth 1 -name '.Vuzarivo.hsc.*' | wc -l)
    [ "$left" -gt 0 ] && inside=$((inside + 1))
    [ "$left" -gt 1 ] && piled=$((piled + 1))
done
echo "SIGKILL during writes: $kill_rounds rounds (run $run_ms ms), file torn in $torn," \
    "new file in $became_new, killed inside a write $inside, more than one copy left in $piled"
[ "$torn" = 0 ] && [ "$piled" = 0 ] || failed=1

# 4. The replay tool ended by SIGTERM, SIGINT or SIGHUP at a random moment
# of a long run: its temporary folder must go with it.
mkdir -p "$work/tmp"
printf '36000000 close\n' > "$work/long.txt"
left=0
signal_rounds=$(( (kill_rounds + 9) / 10 ))
for sig in TERM INT HUP; do
    for ((r = 0; r < signal_rounds; r++)); do
        # A background job starts with SIGINT ignored; give it back.
        TMPDIR=$work/tmp env --default-signal=INT "$replay" "$work/long.txt" > /dev/null &
        p=$!
        until compgen -G "$work/tmp/tumbravu-vt-*" > /dev/null; do sleep 0.01; done
        pause_up_to 50
        kill -"$sig" "$p"
        wait "$p" 2> /dev/null
        if compgen -G "$work/tmp/tumbravu-vt-*" > /dev/null; then
            left=$((left + 1))
            rm -rf "$work"/tmp/tumbravu-vt-*
        fi
    done
done
echo "replay tool ended by a signal: $((3 * signal_rounds)) rounds, temporary folder left in $left"
[ "$left" = 0 ] || failed=1

exit $failed
