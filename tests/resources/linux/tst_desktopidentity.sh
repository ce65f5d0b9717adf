#!/bin/sh
# Starts the built player on a clip and checks what the desktop sees of it:
# the window's class (which the desktop entry's StartupWMClass names), its
# icon, and the name, id and icon under which the sound server lists it.
# Usage: tst_desktopidentity.sh PLAYER APPLICATION_ID WM_CLASS DATA_DIR
set -u
player=$1 id=$2 wmclass=$3 data=$4

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

mkdir -p "$data"
clip=$data/identity-clip.mp4
if [ ! -s "$clip" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 20 \
        -c:v libx264 -pix_fmt yuv420p -c:a aac "$clip.part.mp4" && mv "$clip.part.mp4" "$clip" \
        || { echo "FAIL: ffmpeg could not make the clip"; exit 1; }
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/orvella-identity.XXXXXX")
pid=
cleanup() {
    status=$?
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
    rm -rf "$home"
    exit "$status"
}
trap cleanup EXIT INT TERM

HOME=$home XDG_CONFIG_HOME=$home/config "$player" "$clip" >"$home/player.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvella Player$' | head -n 1)
if [ -z "$window" ]; then
    cat "$home/player.log"
    echo "FAIL: the window did not appear"; exit 1
fi

expected="WM_CLASS = \"orvella-player\", \"$wmclass\""
actual=$(xprop -id "$window" -notype WM_CLASS)
[ "$actual" = "$expected" ] && pass "$actual" || fail "window has $actual, not $expected"
case "$(xprop -id "$window" -notype _NET_WM_ICON | head -n 2)" in
    *"Icon (16 x 16)"*|*"Icon (256 x 256)"*|*"Icon ("*) pass "the window has an icon" ;;
    *) fail "the window has no icon" ;;
esac

# The sound server learns the application's identity with the stream.
inputs=
for _ in $(seq 100); do
    inputs=$(pactl list sink-inputs)
    case "$inputs" in *application.name*) break ;; esac
    sleep 0.1
done
for property in "application.name = \"Orvella Player\"" "application.id = \"$id\"" \
                "application.icon_name = \"$id\"" "application.version = \"0.6.1\""; do
    case "$inputs" in
        *"$property"*) pass "sound stream has $property" ;;
        *) fail "sound stream lacks $property" ;;
    esac
done
[ "$failures" -eq 0 ] || printf '%s\n' "$inputs" | grep 'application\.'

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
