#!/usr/bin/env bash
# Prepares the test of the installed package: builds the Debian package
# (make package) and installs it with apt into a fresh Debian 12 root made by
# debootstrap. Runs before the test suite, outside its loopback-only network
# namespace, since both steps fetch Debian packages. The test itself
# (tests/resources/linux/tst_package.sh) starts the installed player.
#
# Writes "READY", "SKIP: reason" or "FAIL: reason" to <build>/package-test/status;
# the test reports that, so a machine that cannot do this skips visibly.
# Usage: prepare-package-test.sh BUILD_DIR PACKAGE_BUILD_DIR
set -uo pipefail

build=$(realpath -m "$1")
package_build=$2
work=$build/package-test
base=$work/bookworm-base
root=$work/root
archives=$work/apt-archives
log=$work/prepare.log
mkdir -p "$work"
: >"$log"

finish() {
    echo "$1" >"$work/status"
    echo "package test: $1"
    exit 0
}

[[ $(id -u) -eq 0 ]] || finish "SKIP: needs root (debootstrap, chroot)"
for tool in debootstrap chroot unshare mount; do
    command -v "$tool" >/dev/null || finish "SKIP: $tool is not installed"
done
unshare --mount true 2>/dev/null || finish "SKIP: may not make a private mount namespace here (in a chroot, say)"

# The same registry this machine installs from.
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[[ -n "$mirror" ]] || mirror=$(sed -n 's/^deb  *\(\[[^]]*\]  *\)\{0,1\}\([^ ]*\/debian\)\/* .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[[ -n "$mirror" ]] || finish "SKIP: no Debian package registry found in this machine's apt sources"

started=$(date +%s)
echo "package test: building the package (make package)"
if ! make package PACKAGE_BUILD_DIR="$package_build" JOBS="${JOBS:-$(nproc)}" >>"$log" 2>&1; then
    tail -n 40 "$log"
    finish "FAIL: make package failed; see $log"
fi
deb=$(ls "$package_build"/orvella-player_*_*.deb 2>/dev/null | head -n 1)
[[ -n "$deb" ]] || finish "FAIL: make package made no .deb"

# The bare base system is made once and kept; every run installs into a
# fresh copy of it.
if [[ ! -e "$base/.complete" ]]; then
    echo "package test: debootstrap --variant=minbase bookworm from $mirror"
    rm -rf "$base"
    if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >>"$log" 2>&1; then
        rm -rf "$base"
        tail -n 20 "$log"
        finish "SKIP: debootstrap could not make a Debian 12 root (is the package registry reachable?)"
    fi
    touch "$base/.complete"
fi
rm -rf "$root"
cp -a "$base" "$root"
rm -f "$root/.complete"
cp -a /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/" 2>/dev/null
[[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
cp "$deb" "$root/tmp/"
mkdir -p "$archives/partial"

echo "package test: apt install ./$(basename "$deb") into the fresh root"
if ! unshare --mount --propagation private bash -c '
        root=$1 archives=$2 deb=$3
        mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
        mount -t sysfs sys "$root/sys" && mount --bind "$archives" "$root/var/cache/apt/archives" || exit 1
        export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
        chroot "$root" apt-get update -qq &&
        chroot "$root" apt-get install -y -q --no-install-recommends "/tmp/$deb"
    ' _ "$root" "$archives" "$(basename "$deb")" >>"$log" 2>&1; then
    tail -n 30 "$log"
    if grep -qE "Temporary failure|Could not (resolve|connect)|Failed to fetch" "$log"; then
        finish "SKIP: the package registry is not reachable from here"
    fi
    finish "FAIL: apt could not install $(basename "$deb"); see $log"
fi
echo "$(basename "$deb")" >"$work/deb"
finish "READY ($(($(date +%s) - started)) s)"
