#!/usr/bin/env bash
# Installs every Debian package the build (and, with --test, the test suite)
# needs. Idempotent and quiet when everything is present already.
set -euo pipefail

build_packages=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-private-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-private-dev
    qtdeclarative5-dev-tools qtquickcontrols2-5-dev qttools5-dev qttools5-dev-tools
    libqt5svg5 libqt5svg5-dev
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtqml
    qml-module-qtqml-models2 qml-module-qtquick-controls2 qml-module-qtquick-templates2
    qml-module-qtquick-layouts qml-module-qtquick-shapes qml-module-qtquick-dialogs
    qml-module-qtquick-controls qml-module-qtquick-privatewidgets
    qml-module-qt-labs-settings qml-module-qt-labs-platform qml-module-qt-labs-folderlistmodel
    qt5-image-formats-plugins qt5-gtk-platformtheme
    libvlc-dev libvlccore-dev vlc-plugin-base vlc-plugin-video-output
    libvlc-bin libxcb1-dev libxcb-damage0-dev iso-codes
    fonts-roboto-unhinted
)

test_packages=(
    qml-module-qttest xvfb xauth x11-utils xdotool imagemagick
    pulseaudio pulseaudio-utils
    ffmpeg sox openssl python3 iproute2
    desktop-file-utils appstream lintian debootstrap
    dbus dbus-daemon playerctl
    g++-mingw-w64-x86-64
    openbox
    mpv
)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
