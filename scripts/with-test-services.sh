#!/usr/bin/env bash
# Runs a command with the services the tests need: an X server (Xvfb) when no
# display is reachable, and a private PulseAudio server whose only sink is a
# null sink ("orvella_null") that tests can record from its monitor source.
# Everything started here is stopped again when the command ends.
set -uo pipefail

# Tests only ever talk to 127.0.0.1. Where we may, run them in a network
# namespace of their own with nothing but loopback, so that not even the
# addresses built into the player can be reached from a test.
if [[ -z "${ORVELLA_TEST_NETNS:-}" ]] && unshare --net true 2>/dev/null; then
    export ORVELLA_TEST_NETNS=1
    exec unshare --net bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/orvella-test-services.XXXXXX")
chmod 700 "$runtime"
pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$runtime"
}
trap cleanup EXIT INT TERM

display_reachable() {
    [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1
}

if ! display_reachable; then
    exec 3<> "$runtime/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
        >"$runtime/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        number=$(cat "$runtime/displayfd" 2>/dev/null)
        [[ -n "$number" ]] && break
        sleep 0.1
    done
    exec 3>&-
    if [[ -z "${number:-}" ]]; then
        echo "with-test-services: Xvfb did not start" >&2
        cat "$runtime/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$number"
fi

# A private PulseAudio server, whatever the machine has (or lacks).
export XDG_RUNTIME_DIR="$runtime"
export PULSE_RUNTIME_PATH="$runtime/pulse"
export PULSE_STATE_PATH="$runtime/pulse-state"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
cat > "$runtime/pulse.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native
load-module module-null-sink sink_name=orvella_null rate=48000 channels=2 sink_properties=device.description=orvella_null
set-default-sink orvella_null
set-default-source orvella_null.monitor
PA
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --disable-shm=yes -n -F "$runtime/pulse.pa" >"$runtime/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$runtime/pulse/native"
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "with-test-services: PulseAudio did not start" >&2
    cat "$runtime/pulse.log" >&2
    exit 1
fi
export ORVELLA_TEST_PULSE_MONITOR="orvella_null.monitor"

# Several test programs serve different documents under the one path
# "qrc:/qml/main.qml" with the same application name. The QML disk cache
# keys its entries by that path and the resource's time stamp, which a fresh
# checkout makes equal for all of them, so one program would load another's
# compiled document. Tests compile their documents afresh instead.
export QML_DISABLE_DISK_CACHE=1

# Never the desktop's session bus: a player under test would show up in its
# media controls and hold off its screen saver. Tests that need a bus start
# a private one; elsewhere nothing answers at this address.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-session-bus"

"$@"
