# Sourced by the Wine test scripts: a Wine prefix and an X display of one
# test's own, so that the tests can run side by side.
#   wine_env_template STATE_DIR     where `e2e.sh setup` makes the prefix
#                                   every test starts from
#   wine_env_enter STATE_DIR NAME   a copy of that prefix and a display of
#                                   its own for the test NAME; both go when
#                                   the script exits
#   wine_env_start_window_manager   openbox on that display, until the exit
#   find_titled TITLE [TRIES]       the visible window titled TITLE on $DISPLAY

export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"

wine_env_template() {
    echo "$1/template"
}

# Starts Xvfb on a display it picks itself; sets DISPLAY and xvfb_pid.
wine_env_start_display() {
    local dir="$1" number=""
    rm -f "$dir/display"
    Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5>"$dir/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    # The number arrives with a newline once the server takes connections.
    for _ in $(seq 200); do
        [ "$(wc -l <"$dir/display")" -ge 1 ] && number="$(sed -n 1p "$dir/display")" && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
}

# Starts openbox and waits until it manages the screen; sets wm_pid.
wine_env_start_window_manager() {
    HOME="$wine_env_dir" openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        kill -0 "$wm_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

wine_env_leave() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "${wine_env_dir:-}" ] && rm -rf "$wine_env_dir/prefix"
    return 0
}

wine_env_enter() {
    local state="$1" name="$2" template
    template="$(wine_env_template "$state")"
    [ -d "$template/drive_c" ] || {
        echo "FAIL: no Wine prefix in $template (the wine_setup test makes it)"
        exit 1
    }
    wine_env_dir="$state/$name"
    rm -rf "$wine_env_dir/prefix"
    mkdir -p "$wine_env_dir"
    trap wine_env_leave EXIT
    cp -a "$template" "$wine_env_dir/prefix"
    export WINEPREFIX="$wine_env_dir/prefix"
    wine_env_start_display "$wine_env_dir" || {
        echo "FAIL: no X display could be started"
        exit 1
    }
}

# The visible window titled exactly $1 (compared here: xdotool's own name
# patterns do not match the double-byte titles), looking $2 times (25 by
# default) 0.2 s apart.
find_titled() {
    local w
    for _ in $(seq "${2:-25}"); do
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ]; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}
