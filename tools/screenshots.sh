#!/usr/bin/env bash
# Screenshots of the running game, as a player sees it, in build/screenshots/:
#   1-before-first-game.png   the banner with the score "0" and the pond
#   2-menu.png                the Start menu open
#   3-during-game.png         settled frog mothers, the falling pair and the preview
#   4-after-sweep.png         the board covered with blank frog mothers at the end
#   5-rules.png               the rules window over the main window
#   6-scale2-during-game.png  the game at twice the pixel density
#   6-scale1.5-during-game.png the game at one and a half times the pixel density
#   7-practice-report.png     the parents' practice report after a few seeded games
#   8-report-two-children.png the report of a second child, who plays with 多练薄弱题 on
#   9-report-due.png          the report of facts learnt five weeks ago: due for review
#   en-1-menu.png, en-2-during-game.png, en-3-leaderboard.png, en-4-rules.png,
#   en-5-practice-report.png, en-6-report-due.png
#                             the same windows in English, the language of an en_US system
# Without an X display it starts a private Xvfb. The program runs from a temporary copy, so its
# leaderboard files never land in the build folder, and its practice record and settings stay in
# that copy's folder too.
set -euo pipefail
cd "$(dirname "$0")/.."
# xdotool finds the Chinese window titles only in a UTF-8 locale.
export LC_ALL=C.UTF-8
if [ -z "${DISPLAY:-}" ]; then
    # Tall enough for the window at twice the pixel density.
    exec xvfb-run -a -s "-screen 0 1280x1200x24 -noreset" bash "$0" "$@"
fi
out=build/screenshots
mkdir -p "$out"
cmake --build --preset dev --target pondwise practice_seed practice_seed_faded >/dev/null

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp build/dev/ui/pondwise "$work/"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

# The program's locale; this script's own stays C.UTF-8 for xdotool.
game_locale=C.UTF-8
start_game_window() {
    LC_ALL=$game_locale "$work/pondwise" 2>/dev/null &
    pid=$!
    win=$(timeout 15 xdotool search --sync --onlyvisible --name '^Pondwise$' | head -1)
    xdotool windowfocus --sync "$win"
    sleep 0.5
}

stop_game_window() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

shoot() { import -window "$win" "$out/$1.png"; }

# Alt gives the menu bar the keyboard and Enter opens the Start menu at its first item: the
# arrows steer the pair unless a menu is open, and move between menus once one is.
choose_demonstration() {
    xdotool key alt
    sleep 0.2
    xdotool key Return
    sleep 0.3
}

# Drops a pair after shifting it: a number of Left (negative) or Right (positive) steps.
drop_pair() {
    local shift=$1 key=Right
    [ "$shift" -lt 0 ] && key=Left && shift=$((-shift))
    for _ in $(seq 1 "$shift"); do xdotool key "$key"; done
    xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down Down
    sleep 0.8 # room for a meeting's pause
}

play_a_few_pairs() {
    for shift in -2 2 0 -1 1 -2; do drop_pair "$shift"; done
    xdotool key Down Down Down
    sleep 0.3
}

# Opens the practice report (its window title given) from the parents' menu, and shoots it.
shoot_report() {
    start_game_window
    # From the Start menu, Left goes round to the last menu, the parents'.
    xdotool key alt
    sleep 0.2
    xdotool key Return Left
    sleep 0.3
    xdotool key Return
    local report
    report=$(timeout 5 xdotool search --sync --name "^$1\$" | head -1)
    sleep 0.5
    import -window "$report" "$out/$2.png"
    stop_game_window
}

start_game_window
shoot 1-before-first-game
choose_demonstration
shoot 2-menu
xdotool key Return
play_a_few_pairs
shoot 3-during-game

# Drop straight down the entry columns until the game ends and the leaderboard opens.
for _ in $(seq 1 40); do
    timeout 0.1 xdotool search --name '^排行榜$' >/dev/null 2>&1 && break
    drop_pair 0
done
board=$(timeout 5 xdotool search --sync --name '^排行榜$' | head -1)
xdotool windowmove "$board" 700 300
sleep 0.3
shoot 4-after-sweep

xdotool windowfocus --sync "$win"
xdotool key alt
sleep 0.2
xdotool key Return Right Right
sleep 0.3
xdotool key Return
rules=$(timeout 5 xdotool search --sync --name '^玩法$' | head -1)
sleep 0.3
import -window root -crop 700x560+0+0 "$out/5-rules.png"
stop_game_window

QT_SCALE_FACTOR=2 start_game_window
choose_demonstration
xdotool key Return
play_a_few_pairs
shoot 6-scale2-during-game
stop_game_window
QT_SCALE_FACTOR=1.5 start_game_window
choose_demonstration
xdotool key Return
play_a_few_pairs
shoot 6-scale1.5-during-game
stop_game_window
# The report as a parent finds it after an afternoon's games.
rm -rf "$XDG_DATA_HOME"
build/dev/bench/practice/practice_seed "$XDG_DATA_HOME/pondwise/practice.sqlite3" 8 5 >/dev/null
shoot_report 练习报告 7-practice-report
# A sister added, with the weak-facts drill on for her games: the report opens on her.
build/dev/bench/practice/practice_seed "$XDG_DATA_HOME/pondwise/practice.sqlite3" 8 6 妹妹 >/dev/null
shoot_report 练习报告 8-report-two-children
# Facts known five weeks ago and not met since.
rm -rf "$XDG_DATA_HOME"
build/dev/bench/practice/practice_seed_faded "$XDG_DATA_HOME/pondwise/practice.sqlite3" >/dev/null
shoot_report 练习报告 9-report-due

# The same windows in English.
game_locale=en_US.UTF-8
rm -rf "$XDG_CONFIG_HOME"
start_game_window
choose_demonstration
# From the screen: the open menu is a window of its own.
import -window root -crop 430x545+133+0 "$out/en-1-menu.png"
xdotool key Return
play_a_few_pairs
shoot en-2-during-game
for _ in $(seq 1 40); do
    timeout 0.1 xdotool search --name '^Best scores$' >/dev/null 2>&1 && break
    drop_pair 0
done
board=$(timeout 5 xdotool search --sync --name '^Best scores$' | head -1)
sleep 0.3
import -window "$board" "$out/en-3-leaderboard.png"
xdotool windowfocus --sync "$win"
xdotool key alt
sleep 0.2
xdotool key Return Right Right
sleep 0.3
xdotool key Return
rules=$(timeout 5 xdotool search --sync --name '^How to play$' | head -1)
sleep 0.3
import -window "$rules" "$out/en-4-rules.png"
stop_game_window
rm -rf "$XDG_DATA_HOME"
build/dev/bench/practice/practice_seed "$XDG_DATA_HOME/pondwise/practice.sqlite3" 8 5 >/dev/null
shoot_report 'Practice report' en-5-practice-report
rm -rf "$XDG_DATA_HOME"
build/dev/bench/practice/practice_seed_faded "$XDG_DATA_HOME/pondwise/practice.sqlite3" >/dev/null
shoot_report 'Practice report' en-6-report-due
echo "Screenshots in $out/"
