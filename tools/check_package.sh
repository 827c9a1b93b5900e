#!/usr/bin/env bash
# Checks the Debian package as a user would get it: builds it (tools/package.sh) unless one is
# given, then
#   - lintian finds no error in it, and apt can resolve its dependencies here;
#   - its desktop entry and AppStream metadata pass their validators, the entry's program and
#     icon are in the package, and no test, benchmark or generator is;
#   - installed into a fresh root, the program starts under a private Xvfb, shows its window with
#     its icon, and plays a demonstration game to its end, whose leaderboard goes to the user's
#     data folder while nothing is written in the installed tree, its sound library is found
#     where it is installed, and neither libpq nor the classroom library is loaded;
#   - started again where libpq's connection service names a class's server, it loads the
#     classroom library from where the package puts it.
# Usage: tools/check_package.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
# xdotool finds the Chinese window titles only in a UTF-8 locale.
export LC_ALL=C.UTF-8

deb=${1:-}
if [ -z "$deb" ]; then
    deb=$(bash tools/package.sh | tail -1)
fi
deb=$(realpath "$deb")
app_id=io.github.pondwise.Pondwise

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "check_package: $*" >&2
    exit 1
}

echo "== lintian"
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

echo "== dependencies"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt cannot resolve the package's dependencies"; }

root=$work/root
dpkg-deb -x "$deb" "$root"
# The installed tree is the system's; whoever plays can read it and nothing more.
chmod 755 "$work" "$root"

echo "== desktop entry and metadata"
desktop=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$exec_name" ] || fail "the desktop entry starts $exec_name, not in usr/games"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
icons=$(find "$root/usr/share/icons/hicolor" -path "*/apps/$icon_name.png" | wc -l)
[ "$icons" -ge 1 ] || fail "no icon $icon_name in the hicolor theme"
classroom_library=$(find "$root/usr/lib" -path '*/pondwise/libpondwise_classroom.so')
[ -n "$classroom_library" ] || fail "the package holds no classroom library"
stray=$(find "$root" -iname '*test*' -o -iname '*bench*' -o -iname '*assetgen*')
[ -z "$stray" ] || fail "the package holds files that are no part of the game: $stray"

echo "== installed game"
# Installed, the program's folder is root's and the player is not root: play as nobody where
# the check runs as root, else make the unpacked tree read-only.
run_as=()
home=$work/home
mkdir -p "$home/runtime" "$home/sysconf"
chmod 700 "$home/runtime"
# libpq's service files: none at home (an empty folder for the system's), and for the class's
# machine one that names a server where nothing listens, which the game need not reach to start.
printf '[pondwise]\nhost=127.0.0.1\nport=9\ndbname=class_check\nuser=nobody\n' \
    >"$home/class-service.conf"
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod -R a-w "$root"
fi
touch "$work/unpacked"

# A display of its own with no access control, so that nobody may use it.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=:$display_number

# The installed game as a player starts it; extra variables (a service file) before the program.
play() {
    env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 HOME="$home" \
        XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb PGSYSCONFDIR="$home/sysconf" "$@" \
        "${run_as[@]}" "$root/usr/games/pondwise" >>"$work/game.log" 2>&1 &
    game_pid=$!
}
play
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^Pondwise$' | head -1) ||
    { cat "$work/game.log"; fail "the installed program showed no window"; }
# The icon is set just after the window's first frame.
icon=""
for _ in $(seq 1 50); do
    icon=$(xprop -id "$win" _NET_WM_ICON)
    [[ "$icon" == "_NET_WM_ICON(CARDINAL) = "*"Icon (32 x 32)"* ]] && break
    sleep 0.1
done
[[ "$icon" == "_NET_WM_ICON(CARDINAL) = "*"Icon (32 x 32)"* ]] || fail "the window has no icon"
xdotool windowfocus --sync "$win"

# The demonstration from the Start menu (Alt gives the menu bar the keyboard, Enter opens the
# Start menu, Enter chooses its first item), each pair dropped straight down the entry columns
# until no pair can enter and the leaderboard opens.
xdotool key alt
sleep 0.2
xdotool key Return
sleep 0.3
xdotool key Return
board=""
for _ in $(seq 1 60); do
    xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down Down
    board=$(timeout 0.5 xdotool search --name '^排行榜$' 2>/dev/null | head -1) && break
done
[ -n "$board" ] || { cat "$work/game.log"; fail "the game did not end"; }

leaderboard=$home/data/pondwise/tevo1.tmp
for _ in $(seq 1 50); do
    [ -s "$leaderboard" ] && break
    sleep 0.1
done
[ -s "$leaderboard" ] ||
    fail "no leaderboard in the user's data folder: $(find "$home" -type f | tr '\n' ' ')"
# The leaderboard's sound has loaded the sound library from where the package puts it.
grep -q "$root/usr/lib/.*/pondwise/libpondwise_sound.so" "/proc/$game_pid/maps" ||
    fail "the installed program did not load its sound library"
! grep -q -e '/libpq\.so' -e '/libpondwise_classroom\.so' "/proc/$game_pid/maps" ||
    fail "the installed program loaded libpq or the classroom library at home"
written=$(find "$root" -newer "$work/unpacked")
[ -z "$written" ] || fail "the program wrote into the installed tree: $written"
echo "the leaderboard went to $leaderboard; nothing was written beside the program"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

echo "== installed game on a class's machine"
play PGSERVICEFILE="$home/class-service.conf"
timeout 15 xdotool search --sync --onlyvisible --name '^Pondwise$' >/dev/null ||
    { cat "$work/game.log"; fail "the installed program showed no window on a class's machine"; }
# Loaded before the window is shown; the window found may yet be the first game's, going.
for _ in $(seq 1 50); do
    grep -q "$classroom_library" "/proc/$game_pid/maps" && break
    sleep 0.2
done
grep -q "$classroom_library" "/proc/$game_pid/maps" ||
    { cat "$work/game.log"; fail "the installed program did not load its classroom library"; }
grep -q '/libpq\.so' "/proc/$game_pid/maps" || fail "the classroom library came without libpq"
echo "the classroom library was loaded from $classroom_library"
echo "package checked in ${SECONDS} s"
