#!/usr/bin/env bash
# Runs a command beside a private headless Wayland compositor (sway, drawing with pixman), as
# players of a Wayland desktop have it: the command sees WAYLAND_DISPLAY and SWAYSOCK, both as
# absolute paths, and no X display. Keys reach the focused window through wtype (a virtual
# keyboard); grim takes screenshots; swaymsg lists the windows and closes them as a close box
# does. Exits 77 (skipped) when sway, wtype, grim or Qt's Wayland platform is missing.
#
#   with_wayland.sh COMMAND [ARGUMENT...]
#
# sway refuses to run as root: as root, the compositor runs as "nobody" in a folder of its own,
# and the command (still root) reaches its socket by path.
set -uo pipefail

for program in sway swaymsg wtype grim setpriv; do
    command -v "$program" >/dev/null || { echo "$program is not installed: no Wayland test"; exit 77; }
done
qt_plugins=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null)
[ -n "$qt_plugins" ] || { echo "Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }

source "$(dirname "$0")/private_work.sh" wayland
# The compositor's user must reach its configuration and runtime folder.
chmod 755 "$work"

as_compositor_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_compositor_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    install -d -o nobody -g nogroup -m 700 "$work/runtime" "$work/home"
else
    install -d -m 700 "$work/runtime" "$work/home"
fi

# The compositor hands its buffers and key maps over in shared memory. A chroot that did not
# mount /dev/shm gives an ordinary user none, where any container and any desktop have it.
if ! "${as_compositor_user[@]}" test -w /dev/shm; then
    echo "no shared memory for the compositor: /dev/shm cannot be written (mount a tmpfs there)"
    exit 77
fi

# No XWayland, so that the game can only be a Wayland client; title bars drawn by the
# compositor, as most Wayland desktops draw them; every keyboard with its own key map, so that
# the key map each wtype run brings is the one its keys are read with.
cat >"$work/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1280x1024 position 0 0
seat * keyboard_grouping none
default_border normal
default_floating_border normal
CONFIG
chmod 644 "$work/config"

"${as_compositor_user[@]}" setpriv --pdeathsig KILL env -i PATH="$PATH" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway --config "$work/config" >"$work/sway.log" 2>&1 &
pids+=($!)

socket= ipc=
for _ in $(seq 100); do
    socket=$(find "$work/runtime" -maxdepth 1 -type s -name 'wayland-*' -print -quit 2>/dev/null)
    ipc=$(find "$work/runtime" -maxdepth 1 -type s -name 'sway-ipc.*' -print -quit 2>/dev/null)
    [ -n "$socket" ] && [ -n "$ipc" ] && timeout 2 swaymsg -s "$ipc" -t get_version >/dev/null 2>&1 && break
    socket= ipc=
    sleep 0.1
done
[ -n "$socket" ] || { echo "sway did not start; its log:"; cat "$work/sway.log"; exit 1; }

export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc XDG_SESSION_TYPE=wayland
unset DISPLAY
# The command's own runtime folder, as a desktop session gives each user.
export XDG_RUNTIME_DIR=$work/client-runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# One virtual keyboard that stays for the whole run. Each wtype run brings a keyboard of its own
# and takes it away when it ends; were it the only one, the seat would lose its keyboard after
# every key, and the focused window would lose the keyboard with it (an open menu closes).
setpriv --pdeathsig KILL wtype -s 3600000 >>"$work/sway.log" 2>&1 &
pids+=($!)

"$@"
