#!/usr/bin/env bash
# The Debian packages on a brand-new Debian 12 root, as a user installs them: built,
# checked by lintian, installed with apt (which pulls the dependencies from the
# archive), tried (octavane-cli, its man page, the first window under Xvfb, the
# desktop entry and AppStream metadata), removed with --purge, and nothing of Octavane
# left under /usr. Prints the package sizes, the installed size and the time from
# `apt-get install` to the first window. Skips, saying why, where no clean root can be
# made (it needs root and debootstrap).
#   tests/package/clean_machine.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() { echo "package test skipped: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "making a clean Debian root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

scripts/build-packages.sh >/dev/null
lintian --fail-on error dist/*.deb 2>/dev/null || { echo "FAIL: lintian reports errors"; exit 1; }
version=$(dpkg-deb -f dist/octavane_*_amd64.deb Version)

top=/tmp/octavane-cleanroot
base=$top/base root=$top/run
if [ ! -f "$base/.ready" ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  rm -rf --one-file-system "$base"
  mkdir -p "$base"
  debootstrap --variant=minbase bookworm "$base" ${mirror:+"$mirror"} >"$top/debootstrap.log" 2>&1 ||
    skip "debootstrap could not make a Debian root (see $top/debootstrap.log)"
  [ -f /etc/apt/sources.list.d/debian.sources ] && cp /etc/apt/sources.list.d/debian.sources "$base/etc/apt/sources.list.d/" &&
    rm -f "$base/etc/apt/sources.list"
  touch "$base/.ready"
fi
unmount() { for m in proc sys dev/pts dev; do umount -l "$root/$m" 2>/dev/null || true; done; }
trap unmount EXIT
unmount
rm -rf --one-file-system "$root"
cp -a "$base" "$root"
for m in dev dev/pts proc sys; do mount --bind "/$m" "$root/$m"; done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp dist/*.deb "$root/root/"

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive VERSION="$version" /bin/bash -euo pipefail -c '
cd /root
fail() { echo "FAIL: $*"; exit 1; }
apt-get update -qq
# The tools that try the program, installed first, so that they do not count.
apt-get install -y -qq --no-install-recommends xvfb x11-utils man-db desktop-file-utils appstream >/dev/null
start=$(date +%s.%N)
apt-get install -y -qq ./octavane_${VERSION}_amd64.deb >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt-get install"; }
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
HOME=/tmp DISPLAY=:7 octavane >/tmp/app.log 2>&1 &
app=$!
for _ in $(seq 300); do
  DISPLAY=:7 xwininfo -root -tree 2>/dev/null | grep -q "\"Octavane\"" && break
  sleep 0.1
done
DISPLAY=:7 xwininfo -root -tree | grep -q "\"Octavane\"" || { cat /tmp/app.log; fail "no main window"; }
end=$(date +%s.%N)
kill $app $xvfb
printf "first window %.1f s after apt-get install began\n" "$(echo "$end - $start" | bc 2>/dev/null || awk -v a=$start -v b=$end "BEGIN{print b-a}")"
echo "installed size: $(dpkg-query -W -f="\${Installed-Size}" octavane) KiB"
[ "$(octavane-cli 192.168.0.1 | tail -n 1)" = "$(printf "192.168.0.1\t0000:0000:0000:0000:0000:0000:C0A8:0001\t::C0A8:0001\t0000:0000:0000:0000:0000:0000:192.168.0.1\t::192.168.0.1")" ] ||
  fail "octavane-cli 192.168.0.1"
man -w octavane-cli | grep -q "^/usr/share/man/man1/octavane-cli.1.gz$" || fail "man -w octavane-cli"
man -w octavane >/dev/null || fail "man -w octavane"
desktop-file-validate /usr/share/applications/octavane.desktop
appstreamcli validate --no-net /usr/share/metainfo/*Octavane*.metainfo.xml >/dev/null
# The office bridge: its dependencies resolve from the archive.
ls octavane-calc_*.deb >/dev/null 2>&1 && { apt-get install -s -qq ./octavane-calc_${VERSION}_amd64.deb >/dev/null || fail "octavane-calc cannot be installed"; }
apt-get remove --purge -y -qq octavane >/dev/null
left=$(find /usr /etc -iname "*octavane*" 2>/dev/null || true)
[ -z "$left" ] || fail "left after apt-get remove --purge: $left"
echo "removed: nothing of Octavane is left under /usr"
'
for deb in dist/*.deb; do echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"; done
echo "1 passed, 0 failed"
