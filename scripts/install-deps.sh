#!/usr/bin/env bash
# Installs, with apt-get, whatever of Octavane's build and test packages is missing.
# Usage: scripts/install-deps.sh [build|test|package]
#   test also brings the end-to-end, office and packaging tools; package what the Debian
#   packages are built with.
set -euo pipefail
kind=${1:-build}
packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
          fonts-liberation libbenchmark-dev qt6-wayland)
if [ "$kind" = package ] || [ "$kind" = test ]; then
  packages+=(dpkg-dev lintian libreoffice-dev) # the office SDK builds the Calc bridge
fi
if [ "$kind" = test ]; then
  packages+=(debootstrap xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick openbox appstream
            desktop-file-utils clang libclang-rt-14-dev
            weston wl-clipboard dbus-daemon at-spi2-core python3-pyatspi qt6-gtk-platformtheme)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "$kind" = test ]; then
  # The spreadsheet export is tested against a real office. A user's full office
  # (libreoffice-calc) is kept; otherwise the headless one is installed beside the SDK.
  for p in libreoffice-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ! dpkg-query -W -f='${Status}' libreoffice-calc 2>/dev/null | grep -q 'install ok installed' &&
     ! dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null | grep -q 'install ok installed'; then
    missing+=(libreoffice-calc-nogui)
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
