#!/usr/bin/env bash
# Installs, with apt-get, whatever of Octavane's build and test packages is missing.
# Usage: scripts/install-deps.sh [build|test|package]
#   test also brings the end-to-end, office and packaging tools; package what the Debian
#   packages are built with (debian/control's Build-Depends).
set -euo pipefail
kind=${1:-build}
packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libssl-dev libqt6svg6
          fonts-liberation libbenchmark-dev qt6-wayland)
[ "$kind" = package ] && packages=(build-essential dpkg-dev) # and the Build-Depends, below
if [ "$kind" = test ]; then
  packages+=(dpkg-dev lintian devscripts blhc bash-completion debootstrap xvfb xauth xdotool xclip x11-utils
            x11-xserver-utils imagemagick openbox appstream
            desktop-file-utils clang libclang-rt-14-dev
            weston wl-clipboard dbus-daemon at-spi2-core python3-pyatspi qt6-gtk-platformtheme
            bind9 bind9-dnsutils iproute2 python3 parallel iprange grepcidr ipv6calc)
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
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The package build needs everything debian/control names, whatever the lists above say.
if [ "$kind" = package ] && ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "Installing the build dependencies of debian/control"
  [ ${#missing[@]} -gt 0 ] || $sudo apt-get update -qq
  $sudo apt-get build-dep -y -qq --no-install-recommends "$PWD"
fi
