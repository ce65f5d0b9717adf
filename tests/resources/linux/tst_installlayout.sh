#!/bin/sh
# Installs the build into a temporary prefix and checks the layout with the
# distribution's own validators.
# Usage: tst_installlayout.sh BUILD_DIR APPLICATION_ID WM_CLASS
set -u
build=$1 id=$2 wmclass=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvella-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"; rm -f "$prefix.log"
    echo "FAIL: cmake --install"; exit 1
fi
rm -f "$prefix.log"

for file in bin/orvella-player share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/man/man1/orvella-player.1.gz share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$prefix/$file" ] && pass "installs $file" || fail "does not install $file"
done
[ -x "$prefix/bin/orvella-player" ] || fail "the binary is not executable"

# Each PNG is as large as the folder it lies in says.
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    actual=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png" 2>/dev/null)
    [ "$actual" = "${size}x$size" ] && pass "icon ${size}x$size" || fail "icon ${size}x$size is ${actual:-missing}"
done

desktop=$prefix/share/applications/$id.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    pass "desktop-file-validate"
else
    echo "$out"; fail "desktop-file-validate"
fi
key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(key Exec)" = "orvella-player %U" ] && pass "Exec takes %U" || fail "Exec is '$(key Exec)'"
[ "$(key Terminal)" = "false" ] && pass "Terminal=false" || fail "Terminal is '$(key Terminal)'"
[ "$(key Icon)" = "$id" ] && pass "Icon is the application id" || fail "Icon is '$(key Icon)'"
[ "$(key StartupWMClass)" = "$wmclass" ] && pass "StartupWMClass" || fail "StartupWMClass is '$(key StartupWMClass)'"
case ";$(key Categories)" in *";AudioVideo;"*";Player;"*) pass "Categories" ;; *) fail "Categories '$(key Categories)'" ;; esac
for type in video/mp4 video/x-matroska video/webm audio/mpeg audio/flac audio/ogg; do
    case ";$(key MimeType)" in *";$type;"*) ;; *) fail "MimeType lacks $type" ;; esac
done
# The playlist files it opens, by the names shared-mime-info gives them.
for type in audio/x-mpegurl application/vnd.apple.mpegurl audio/x-scpls application/xspf+xml audio/x-ms-asx \
            application/vnd.ms-wpl; do
    case ";$(key MimeType)" in *";$type;"*) ;; *) fail "MimeType lacks $type" ;; esac
    grep -qF "<mediatype>$type</mediatype>" "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo lacks $type"
done
[ -n "$(key 'Name\[id\]')" ] && [ -n "$(key 'Comment\[id\]')" ] && pass "Indonesian name and comment" \
    || fail "no Indonesian name or comment"

metainfo=$prefix/share/metainfo/$id.metainfo.xml
if appstreamcli validate --no-net --explain "$metainfo"; then
    pass "appstreamcli validate"
else
    fail "appstreamcli validate"
fi
for pattern in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
               "<binary>orvella-player</binary>" "<mediatype>video/mp4</mediatype>" \
               "<release version=\"0.6.1\"" "<screenshot type=\"default\">" "<content_rating type=\"oars-1.1\""; do
    grep -qF "$pattern" "$metainfo" && pass "metainfo has $pattern" || fail "metainfo lacks $pattern"
done

manual=$(gzip -dc "$prefix/share/man/man1/orvella-player.1.gz")
for pattern in '^\.TH ORVELLA-PLAYER 1' '^\.SH SYNOPSIS' '^\.B \\-f' 'file://'; do
    printf '%s\n' "$manual" | grep -q -e "$pattern" && pass "manual has $pattern" || fail "manual lacks $pattern"
done

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
