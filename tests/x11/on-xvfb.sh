#!/usr/bin/env bash
# Runs a command on a private X server with the xcb platform: key bindings, focus and window
# activation behave there as on a desktop, which the offscreen platform does not show.
# Xvfb picks a free display number itself, so several of these may run at once.
set -euo pipefail
dir=$(mktemp -d /tmp/zorvik-xvfb.XXXXXX)
xvfb=""
stop() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
display=""
read -r display <"$dir/display" || true
if [ -z "$display" ]; then
  cat "$dir/xvfb.log" >&2
  echo "Xvfb did not start." >&2
  exit 1
fi
set +e
env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
rc=$?
set -e
exit $rc
