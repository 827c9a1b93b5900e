#!/usr/bin/env bash
# Runs a command on a private X display with a window manager, as players have it: Xvfb with
# openbox. Exits 77 (skipped) when either is missing. Everything it starts is ended on the way out.
# PONDWISE_SCREEN gives the screen's size (default 1280x1024).
set -uo pipefail
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "no Xvfb or openbox"; exit 77; }

source "$(dirname "$0")/private_work.sh" desktop

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${PONDWISE_SCREEN:-1280x1024}x24" -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox keeps its settings in a private home, so nothing of the machine's changes its look.
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

"$@"
