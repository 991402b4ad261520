#!/usr/bin/env bash
# Sourced by scripts/test.sh: starts a virtual X server (1920 x 1080) with a window manager for the
# tests that need a real window system, exports DISPLAY, and stops both when the script ends.
xdisplay_dir="$(mktemp -d)"
xdisplay_stop() {
  [ -n "${xdisplay_wm:-}" ] && kill "$xdisplay_wm" 2>/dev/null || true
  [ -n "${xdisplay_server:-}" ] && kill "$xdisplay_server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$xdisplay_dir"
}
trap xdisplay_stop EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$xdisplay_dir/display" 2>"$xdisplay_dir/xvfb.log" &
xdisplay_server=$!
for _ in $(seq 100); do
  [ -s "$xdisplay_dir/display" ] && break
  kill -0 "$xdisplay_server" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$xdisplay_dir/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$xdisplay_dir/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$xdisplay_dir/display")"
openbox --sm-disable --startup "touch $xdisplay_dir/wm-ready" 2>"$xdisplay_dir/openbox.log" &
xdisplay_wm=$!
for _ in $(seq 100); do
  [ -e "$xdisplay_dir/wm-ready" ] && break
  kill -0 "$xdisplay_wm" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$xdisplay_dir/wm-ready" ]; then
  echo "openbox did not start:" >&2; cat "$xdisplay_dir/openbox.log" >&2; exit 1
fi
echo "Real-display tests run on X display $DISPLAY (Xvfb 1920x1080, openbox)."
