#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, only when
# something is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlcipher-dev libxcb1-dev libx11-dev libgtest-dev
          xvfb xauth openbox xfwm4 dbus-daemon x11-utils fonts-dejavu-core poppler-utils weston xwayland qt6-wayland)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
