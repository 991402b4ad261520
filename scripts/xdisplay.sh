#!/usr/bin/env bash
# Sourced by scripts/test.sh: starts a virtual X server (1920 x 1080) with a window manager for the
# tests that need a real window system, names it to them in TARSELSA_TEST_DISPLAY (the only display
# they use), and stops both when the script ends. It exports TARSELSA_DISPLAY_REQUIRED too: a
# display test that finds no display then fails, not skips.
xdisplay_dir="$(mktemp -d)"
xdisplay_stop() {
  [ -n "${xdisplay_wm:-}" ] && kill "$xdisplay_wm" 2>/dev/null || true
  [ -n "${xdisplay_server:-}" ] && kill "$xdisplay_server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$xdisplay_dir"
}
trap xdisplay_stop EXIT
# Waits up to 2 minutes (a loaded machine starts a server slowly) for the test (e.g. "-s file") while
# process $2 runs; else prints log $3 and fails.
xdisplay_wait() {
  local test="$1" pid="$2" log="$3" what="$4"
  for _ in $(seq 1200); do
    test $test && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  test $test && return 0
  echo "$what did not start:" >&2; cat "$log" >&2; exit 1
}
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$xdisplay_dir/display" 2>"$xdisplay_dir/xvfb.log" &
xdisplay_server=$!
xdisplay_wait "-s $xdisplay_dir/display" "$xdisplay_server" "$xdisplay_dir/xvfb.log" Xvfb
export DISPLAY=":$(head -n1 "$xdisplay_dir/display")"
openbox --sm-disable --startup "touch $xdisplay_dir/wm-ready" 2>"$xdisplay_dir/openbox.log" &
xdisplay_wm=$!
xdisplay_wait "-e $xdisplay_dir/wm-ready" "$xdisplay_wm" "$xdisplay_dir/openbox.log" openbox
export TARSELSA_TEST_DISPLAY="$DISPLAY"
export TARSELSA_DISPLAY_REQUIRED=1
echo "Real-display tests run on X display $DISPLAY (Xvfb 1920x1080, openbox)."
