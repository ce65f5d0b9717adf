#!/usr/bin/env bash
# Starts the player that apt installed from the Debian package into a fresh
# Debian 12 root (scripts/prepare-package-test.sh made it before the suite):
# launched as its desktop entry launches it, on the test services' display
# and sound server, it shows its window without a QML warning and plays.
# Exits 77 (skipped) with the reason when the root could not be made here.
# Usage: tst_package.sh BUILD_DIR APPLICATION_ID DATA_DIR [FILES [url|path]]
#   FILES clips are handed to the desktop entry's %U, as file URLs (the way a
#   launcher hands them) or as plain paths; default 1 path
set -uo pipefail
build=$1 id=$2 data=$3 files=${4:-1} form=${5:-path}
work=$build/package-test
root=$work/root

status=$(cat "$work/status" 2>/dev/null)
case "$status" in
    READY*) ;;
    SKIP:*) echo "$status"; exit 77 ;;
    FAIL:*) echo "$status"; tail -n 40 "$work/prepare.log" 2>/dev/null; exit 1 ;;
    *) echo "SKIP: the package root is not prepared (make test prepares it)"; exit 77 ;;
esac

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# What the package put in place.
desktop=$root/usr/share/applications/$id.desktop
for file in usr/bin/orvella-player "usr/share/applications/$id.desktop" \
            "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "usr/share/icons/hicolor/48x48/apps/$id.png" usr/share/man/man1/orvella-player.1.gz; do
    [[ -f $root/$file ]] && pass "installed /$file" || fail "/$file is not installed"
done
out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]] && pass "desktop entry valid" \
    || { echo "$out"; fail "desktop entry invalid"; }
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null 2>&1 \
    && pass "metainfo valid" || fail "metainfo invalid"
# The engine's plug-in cache, made by the cache generator's trigger.
cache=$(find "$root/usr/lib" -path '*/vlc/plugins/plugins.dat' -size +1k 2>/dev/null | head -n 1)
[[ -n $cache ]] && pass "engine plug-in cache ${cache#"$root"}" || fail "no engine plug-in cache"

# Clips inside the root, named as file URLs the way a launcher passes them.
mkdir -p "$data"
urls=()
for n in $(seq "$files"); do
    clip=$data/package-clip-$n.mp4
    if [[ ! -s $clip ]]; then
        ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25" \
            -f lavfi -i "sine=frequency=$((330 * n)):sample_rate=48000" -t 2 \
            -c:v libx264 -pix_fmt yuv420p -c:a aac -metadata title="Clip $n" "$clip.part.mp4" \
            && mv "$clip.part.mp4" "$clip" || { echo "FAIL: ffmpeg"; exit 1; }
    fi
    mkdir -p "$root/tmp/clips"
    cp "$clip" "$root/tmp/clips/clip $n.mp4"
    if [[ $form == url ]]; then urls+=("file:///tmp/clips/clip%20$n.mp4"); else urls+=("/tmp/clips/clip $n.mp4"); fi
done

# The command line from the desktop entry's Exec, %U expanded.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
command=()
for word in $exec_line; do
    if [[ $word == %U ]]; then command+=("${urls[@]}"); else command+=("$word"); fi
done
echo "launching: ${command[*]}"

log=$work/player-$files.log
rm -rf "$root/tmp/home" && mkdir -p "$root/tmp/home"
runtime=${XDG_RUNTIME_DIR:-}
unshare --mount --propagation private bash -c '
    root=$1 runtime=$2; shift 2
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" || exit 1
    mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    if [ -n "$runtime" ]; then mkdir -p "$root$runtime" && mount --bind "$runtime" "$root$runtime"; fi
    exec chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp/home TMPDIR=/tmp LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" PULSE_SERVER="${PULSE_SERVER:-}" \
        QML_DISABLE_DISK_CACHE=1 "$@"
' _ "$root" "$runtime" "${command[@]}" >"$log" 2>&1 &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
trap cleanup EXIT

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Orvella Player$' 2>/dev/null | head -n 1)
[[ -n $window ]] && pass "the installed player shows its window" || fail "no window appeared"

# Every clip plays, in order: one media change per clip, and the sound
# server has heard the player.
heard=
for _ in $(seq 300); do
    pactl list sink-inputs 2>/dev/null | grep -q 'application.name = "Orvella Player"' && heard=1
    (( $(grep -c '^media changed' "$log") >= files )) && [[ -n $heard ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
changes=$(grep -c '^media changed' "$log")
refused=$(grep -E "can't be opened|unable to open" "$log")
(( changes >= files )) && [[ -z $refused ]] \
    && pass "played $files clip(s) from the desktop entry ($changes media changes)" \
    || fail "played $changes of $files clip(s) ${refused:+(the engine refused some)}"
[[ -n $heard ]] && pass "the sound server lists the player" || fail "no sound from the player"

# The picture: the clip's bright test pattern, not the window's dark ground.
# On a loaded machine it may come a while after the sound.
brightness=
for _ in $(seq 30); do
    # One thread each, bounded: ImageMagick's worker threads wait for every
    # core, and on a busy machine a look could take minutes.
    [[ -n $window ]] && MAGICK_THREAD_LIMIT=1 timeout 60 import -window "$window" "$work/window-$files.png" 2>/dev/null || break
    brightness=$(MAGICK_THREAD_LIMIT=1 timeout 60 convert "$work/window-$files.png" -colorspace Gray -format '%[fx:int(mean*100)]' info:)
    (( brightness >= 20 )) && break
    sleep 0.5
done
if [[ -z $brightness ]]; then
    fail "could not grab the window"
else
    (( brightness >= 20 )) && pass "the window shows the picture (brightness $brightness%)" \
        || fail "the window shows no picture (brightness $brightness%)"
fi

# QML's own messages; the engine's lines ("[address] module ...") are its
# diagnostics, not the window's.
warnings=$(grep -v -E '^\[[0-9a-f]+\] |^ALSA lib ' "$log" | grep -E 'qrc:|\.qml|QQml|QML|is not installed|[Ww]arning|TypeError|ReferenceError')
[[ -z $warnings ]] && pass "no QML warnings" || { echo "$warnings"; fail "QML warnings"; }
# Built for the distribution: the package manager updates it.
grep -q '^\[SU\]' "$log" && fail "the packaged player runs the updater" || pass "no update check"
leftovers=$(find "$root/tmp" -maxdepth 1 -name 'orvellaplayer-*-win64.exe' | head -n 1)
[[ -z $leftovers ]] && pass "no installer file" || fail "installer file $leftovers"

if (( failures )); then echo "--- player output"; cat "$log"; fi
echo "$failures failure(s)"
(( failures == 0 ))
