#!/bin/sh
# Takes the AppStream screenshot: the real window playing a clip that ffmpeg
# makes here. Runs under scripts/with-test-services.sh (display and sound).
# Usage: make-screenshot.sh PLAYER OUTPUT.png WIDTH HEIGHT
set -eu
player=$1 output=$2 width=$3 height=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/orvella-screenshot.XXXXXX")
pid=
cleanup() {
    status=$?
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT INT TERM

clip=$work/Orvella.mp4
ffmpeg -nostdin -loglevel error -f lavfi -i "mandelbrot=size=960x540:rate=25" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000" -t 8 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
    -metadata title="Mandelbrot" "$clip"

# A home of its own: the first start writes its identity file there.
HOME=$work XDG_CONFIG_HOME=$work/config "$player" "$clip" >"$work/player.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvella Player$' | head -n 1)
if [ -z "$window" ]; then
    echo "make-screenshot: the window did not appear" >&2
    cat "$work/player.log" >&2
    exit 1
fi
xdotool windowsize --sync "$window" "$width" "$height" 2>/dev/null || true
# Long enough for the picture, short enough that the bars are still shown.
sleep 2
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
size=$(identify -format '%wx%h' "$output")
if [ "$size" != "${width}x${height}" ]; then
    echo "make-screenshot: the picture is $size, not ${width}x${height}" >&2
    exit 1
fi
echo "make-screenshot: $output"
