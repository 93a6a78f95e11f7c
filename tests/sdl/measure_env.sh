# Sourced by the measuring scripts: a folder of their own that goes at the
# exit with whatever they started, a private Xvfb, and the program on it.
#   measure_env NAME             sets work (/tmp/tumbravu-NAME-XXXXXX)
#   measure_start_display        Xvfb on a display it picks; sets xvfb_pid, DISPLAY
#   measure_start_program PROG   PROG with a fresh data folder and its trace
#                                on; sets app_pid, returns at its first frame

measure_env() {
  work="$(mktemp -d "/tmp/tumbravu-$1-XXXXXX")"
  xvfb_pid=""
  app_pid=""
  trap measure_cleanup EXIT
}

measure_cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

measure_start_display() {
  exec 3>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$work/displayfd")"
}

measure_start_program() {
  rm -rf "$work/data" "$work/trace"
  mkdir -p "$work/data"
  XDG_DATA_HOME="$work/data" TUMBRAVU_SDL_TRACE="$work/trace" "$1" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 200); do grep -q '^first-present' "$work/trace" 2>/dev/null && break; sleep 0.02; done
}
