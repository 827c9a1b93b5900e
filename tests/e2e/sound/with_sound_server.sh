#!/usr/bin/env bash
# Runs a command beside a private sound server of its own: PulseAudio, PipeWire (with its
# PulseAudio front end and wireplumber), or none at all. The server plays into a null sink named
# "capture", the default one, whose monitor can be recorded with parec.
#
#   with_sound_server.sh pulseaudio|pipewire|none -- COMMAND [ARGUMENT...]
#
# It needs no systemd user session and works as root: the runtime folder and the home are
# private temporary folders, PipeWire gets a private session bus, and no client may spawn a server
# of its own. The command sees SOUND_SERVER (the kind), SOUND_SERVER_SUPERVISOR (this script's
# process id: SIGUSR1 to this script stops the server, SIGUSR2 starts it again, so that a test
# can take the server away under a running program) and SOUND_SERVER_PIDS_FILE, which lists the
# server's processes. Every process started here goes when the command ends, and also when this
# script is killed (the servers carry a parent-death signal).
# Exit status: the command's; 77 when a program the server needs is missing.
set -uo pipefail

usage() {
    echo "usage: $0 pulseaudio|pipewire|none -- COMMAND [ARGUMENT...]" >&2
    exit 2
}

[ $# -ge 3 ] && [ "$2" = "--" ] || usage
kind=$1
shift 2

case $kind in
pulseaudio) needed=(pulseaudio pactl parec setpriv) ;;
pipewire) needed=(pipewire pw-cli pipewire-pulse wireplumber dbus-daemon pactl parec setpriv) ;;
none) needed=() ;;
*) usage ;;
esac
for program in "${needed[@]}"; do
    if ! command -v "$program" >/dev/null; then
        echo "$program is not installed: no $kind server to test with" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/sound-server.XXXXXX")
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home PULSE_CLIENTCONFIG=$work/client.conf
export XDG_CONFIG_HOME=$work/config
unset PULSE_SERVER PULSE_SINK PULSE_RUNTIME_PATH PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR
unset DBUS_SESSION_BUS_ADDRESS
# The PulseAudio front end of PipeWire makes its folder only after finding none there, and fails
# when a client asking whether the server answers has made it in between: it is there first.
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse" "$HOME"
# Wireplumber's Bluetooth monitor brings its logind module, which exits where no systemd-logind
# runs (a container, a chroot) and takes wireplumber with it: no session manager, no default
# sink. The private configuration folder also keeps the caller's own wireplumber settings out.
mkdir -p "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
echo "bluez_monitor.enabled = false" \
    >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/80-no-bluetooth.lua"
# A client that finds no server must stay silent rather than start one: the test without a
# server, and the one that kills it, rely on it.
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
log=$work/server.log

server_pids=()
bus_pid=
command_pid=

# Starts a server process as this script's child; it dies with the script, however it ends.
# The server's processes are listed in a file, so that a test can freeze them (SIGSTOP) to try
# a server that is there but does not answer.
spawn() {
    setpriv --pdeathsig KILL "$@" >>"$log" 2>&1 &
    server_pids+=($!)
    echo "${server_pids[@]}" >"$work/server.pids"
}

answers() {
    timeout 2 pactl info >/dev/null 2>&1
}

pipewire_answers() {
    timeout 2 pw-cli info 0 >/dev/null 2>&1
}

# Tries a command every 50 ms until it succeeds, for at most `seconds` (every try that asks a
# server is itself bounded, so that a server that hangs cannot hold this script up).
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

load_capture_sink() {
    timeout 2 pactl load-module module-null-sink sink_name=capture >/dev/null 2>&1
}

choose_capture_sink() {
    timeout 2 pactl set-default-sink capture >/dev/null 2>&1
}

capture_is_default() {
    timeout 2 pactl info 2>/dev/null | grep -qx 'Default Sink: capture'
}

start_bus() {
    local address
    setpriv --pdeathsig KILL dbus-daemon --session --nofork --nopidfile --print-address=3 \
        --address="unix:path=$work/bus" 3>"$work/bus.address" >>"$log" 2>&1 &
    bus_pid=$!
    wait_until 10 test -s "$work/bus.address" || return 1
    address=$(head -n 1 "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS=$address
}

start_server() {
    case $kind in
    pulseaudio)
        spawn pulseaudio --daemonize=no -n --exit-idle-time=-1 --realtime=false \
            --high-priority=false --log-target=stderr --use-pid-file=false \
            -L "module-native-protocol-unix auth-anonymous=1" \
            -L "module-null-sink sink_name=capture"
        ;;
    pipewire)
        [ -n "$bus_pid" ] || start_bus || return 1
        spawn pipewire
        # Started before PipeWire listens, wireplumber gives up at once and the PulseAudio
        # front end comes up without a session manager, where no sink can be made the default.
        # After a restart the killed server's socket is still there, refusing connections.
        wait_until 10 pipewire_answers || return 1
        spawn wireplumber
        spawn pipewire-pulse
        ;;
    none) return 0 ;;
    esac
    wait_until 10 answers || return 1
    if [ "$kind" = pipewire ]; then
        # The front end answers before the graph can make nodes: the sink is asked for until
        # it can be made,
        wait_until 10 load_capture_sink || return 1
        # and the new sink can be chosen only once the graph has it.
        wait_until 10 choose_capture_sink || return 1
    fi
    wait_until 10 capture_is_default
}

# Asks the processes to end, and kills those still there after two seconds. No subshell is
# started to do the killing: one that is signalled before it has dropped this script's traps
# runs them, tear_down included, and would take the command down with it.
stop_processes() {
    local deadline=$((SECONDS + 2)) pid
    kill "$@" 2>/dev/null
    for pid in "$@"; do
        while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -le "$deadline" ]; do
            sleep 0.05
        done
    done
    kill -KILL "$@" 2>/dev/null
    wait "$@" 2>/dev/null
}

stop_server() {
    [ ${#server_pids[@]} -gt 0 ] || return 0
    # A frozen server ends too.
    kill -CONT "${server_pids[@]}" 2>/dev/null
    stop_processes "${server_pids[@]}"
    server_pids=()
    : >"$work/server.pids"
}

tear_down() {
    trap - EXIT INT TERM USR1 USR2
    if [ -n "$command_pid" ]; then
        stop_processes "$command_pid"
    fi
    stop_server
    if [ -n "$bus_pid" ]; then
        stop_processes "$bus_pid"
    fi
    rm -rf "$work"
}
trap tear_down EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

if ! start_server; then
    echo "the $kind server did not start; its log:" >&2
    cat "$log" >&2
    exit 1
fi

export SOUND_SERVER=$kind SOUND_SERVER_SUPERVISOR=$$ SOUND_SERVER_PIDS_FILE=$work/server.pids
trap 'stop_server' USR1
trap 'start_server || echo "the $kind server did not start again" >&2' USR2

"$@" &
command_pid=$!
# A trapped signal ends `wait` early; the command is waited for again until it has ended, and
# its status is asked for once more, as a signal may have ended the last wait just as it ended.
while kill -0 "$command_pid" 2>/dev/null; do
    wait "$command_pid"
done
wait "$command_pid"
status=$?
command_pid=
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -s "$log" ]; then
    echo "the $kind server's log:" >&2
    cat "$log" >&2
fi
exit "$status"
