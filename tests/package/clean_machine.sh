#!/usr/bin/env bash
# The Debian packages as Debian builds them and as a user installs them, on brand-new
# Debian 12 roots:
#  - built with dpkg-buildpackage (scripts/build-packages.sh) in a root that holds only
#    build-essential, devscripts and what `apt-get build-dep` brings, twice: in two
#    folders, at two times, under two time zones, locales and umasks; the .deb files of
#    both builds must be byte for byte the same;
#  - lintian --pedantic finds nothing that is not overridden in the packages and the source
#    package, and every override says why;
#  - hardening-check finds PIE, stack protector, read-only relocations and immediate
#    binding in both programs and the bridge, and fortified calls where any call can be
#    fortified (blhc finds every compile line of the build log fortified); no RUNPATH on
#    the programs, the bridge's only into LibreOffice's program folder;
#  - installed with apt --no-install-recommends, tried (octavane-cli, its completion in
#    bash, the man pages, the desktop entry and AppStream metadata, the first window),
#    the first window's screenshot the same as with the recommended packages installed,
#    then removed with --purge, leaving nothing of Octavane under /usr.
# Prints the package sizes, the build times, the installed size and the time from
# `apt-get install` to the first window. Skips, saying why, where no clean root can be
# made (it needs root and debootstrap).
#   tests/package/clean_machine.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() { echo "package test skipped: $*"; exit 0; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" = 0 ] || skip "making a clean Debian root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

top=/tmp/octavane-cleanroot
base=$top/base builder=$top/build root=$top/run
mounted=()
mount_root() { for m in dev dev/pts proc sys; do mount --bind "/$m" "$1/$m"; mounted=("$1/$m" "${mounted[@]}"); done; }
unmount() { for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done; mounted=(); }
trap unmount EXIT
in_root() { # ROOT COMMAND: runs COMMAND with bash in ROOT, in a clean environment
  local r=$1; shift
  chroot "$r" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$@"
}
fresh_root() { # DIR: a copy of the base root, mounted, with the network
  rm -rf --one-file-system "$1"
  cp -a "$base" "$1"
  mount_root "$1"
  cp /etc/resolv.conf "$1/etc/resolv.conf" 2>/dev/null || true
}
copy_tree() { # DIR: this tree as it is, without build folders, into DIR
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf - | tar -xf - -C "$1"
}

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

# The build root: build-essential and devscripts, then the build dependencies, kept
# while debian/control stays the same.
deps_key=$(sha256sum debian/control | cut -c1-16)
if [ ! -f "$builder/.ready-$deps_key" ]; then
  fresh_root "$builder"
  copy_tree "$builder/srv/deps"
  in_root "$builder" 'apt-get update -qq
    apt-get install -y -qq --no-install-recommends build-essential devscripts >/dev/null
    cd /srv/deps && apt-get build-dep -y -qq ./ >/dev/null && rm -rf /srv/deps'
  unmount
  touch "$builder/.ready-$deps_key"
else
  cp /etc/resolv.conf "$builder/etc/resolv.conf" 2>/dev/null || true
fi
mount_root "$builder"
rm -rf --one-file-system "$builder/srv"
# Two builds of one copy of the tree, different in everything but the source.
rm -rf "$top/source" && copy_tree "$top/source"
build() { # FOLDER TZ LANG UMASK TMPDIR
  mkdir -p "$builder$1" && cp -a "$top/source/." "$builder$1"
  local start=$SECONDS
  in_root "$builder" "umask $4; cd $1 && TZ=$2 LANG=$3 TMPDIR=$5 scripts/build-packages.sh >/dev/null" ||
    { tail -n 30 "$builder$1/dist/build.log" 2>/dev/null; fail "dpkg-buildpackage in $1"; }
  echo "build in $1: $((SECONDS - start)) s"
}
build /srv/first/octavane UTC C.UTF-8 0022 /tmp
sleep 2
build /var/tmp/second-build-of-octavane/source Pacific/Kiritimati C 0002 /var/tmp
first=$builder/srv/first/octavane/dist second=$builder/var/tmp/second-build-of-octavane/source/dist
(cd "$first" && ls *.deb) >"$top/debs"
grep -q '^octavane_.*\.deb$' "$top/debs" && grep -q '^octavane-calc_' "$top/debs" && grep -q 'dbgsym' "$top/debs" ||
  fail "the build makes $(tr '\n' ' ' <"$top/debs")"
for deb in $(cat "$top/debs"); do
  cmp -s "$first/$deb" "$second/$deb" || fail "$deb differs between the two builds"
done
echo "reproducible: the two builds' $(wc -l <"$top/debs") .deb files are the same"
dist=$top/dist
rm -rf "$dist" && cp -a "$first" "$dist"
rm -rf --one-file-system "$builder/srv" "$builder/var/tmp/second-build-of-octavane"
unmount

# lintian, as a Debian maintainer runs it, on the packages and on the source package;
# each override says why in a comment above it.
rm -f "$top"/octavane_*.dsc "$top"/octavane_*.tar.*
(cd "$top" && dpkg-source -b source >/dev/null 2>&1) || fail "dpkg-source -b"
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$dist"/*.changes "$top"/octavane_*.dsc 2>/dev/null ||
  fail "lintian --pedantic reports tags"
awk 'FNR == 1 { prev = "" } !/^#/ && NF && prev !~ /^#/ { print FILENAME ": " $0; bad = 1 } NF { prev = $0 }
     END { exit bad }' debian/*.lintian-overrides || fail "lintian overrides above without a comment"

# Hardening and linking, on the installed files.
files=$top/files
rm -rf "$files" && mkdir -p "$files"
for deb in "$dist"/octavane_*.deb "$dist"/octavane-calc_*.deb; do dpkg-deb -x "$deb" "$files"; done
bridge=$(ls "$files"/usr/lib/*/octavane/octavane-calc.so)
blhc --bindnow "$dist"/build.log >"$top/blhc.log" || { cat "$top/blhc.log"; fail "blhc: compile or link lines without the hardening flags"; }
for f in "$files/usr/bin/octavane" "$files/usr/bin/octavane-cli" "$bridge"; do
  report=$(hardening-check "$f" || true)
  for check in "Position Independent Executable: \(yes\|no, regular shared library\)" "Stack protected: yes" \
               "Fortify Source functions: \(yes\|no, only unprotected\|unknown, no protectable\)" \
               "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -q "$check" <<<"$report" || fail "hardening-check ${f#"$files"}: $report"
  done
  runpath=$(readelf -d "$f" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  expected=""
  [ "$f" = "$bridge" ] && expected=/usr/lib/libreoffice/program
  [ "$runpath" = "$expected" ] || fail "RUNPATH of ${f#"$files"} is '$runpath'"
done
# The program looks for the bridge where octavane-calc puts it.
bridge_dir=$(realpath --relative-to="$files/usr/bin" "$(dirname "$bridge")")
strings -e l "$files/usr/bin/octavane" | grep -F "/$bridge_dir/octavane-calc.so" >/dev/null || fail "octavane does not look for its bridge in $bridge_dir"
echo "hardened: PIE, stack protector, fortify, RELRO, BIND_NOW; RUNPATH only on the bridge"

# Installed as an administrator installs it.
fresh_root "$root"
cp "$dist"/*.deb tests/cli/completion.sh "$root/root/"
in_root "$root" '
cd /root
apt-get update -qq
# The tools that try the program, installed first, so that they do not count.
apt-get install -y -qq --no-install-recommends xvfb x11-utils man-db desktop-file-utils appstream bash-completion >/dev/null
start=$(date +%s.%N)
apt-get install -y -qq --no-install-recommends ./octavane_*_$(dpkg --print-architecture).deb >/tmp/install.log 2>&1 ||
  { cat /tmp/install.log; echo "FAIL: apt-get install"; exit 1; }
mkdir -p /tmp/fb
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp -fbdir /tmp/fb >/dev/null 2>&1 &
xvfb=$!
shot() { # NAME: starts the program, shows its first window, keeps the screen as NAME
  HOME=$(mktemp -d) DISPLAY=:7 octavane >/tmp/app.log 2>&1 &
  app=$!
  for _ in $(seq 300); do
    DISPLAY=:7 xwininfo -root -tree 2>/dev/null | grep -q "\"Octavane\"" && break
    sleep 0.1
  done
  DISPLAY=:7 xwininfo -root -tree | grep -q "\"Octavane\"" || { cat /tmp/app.log; echo "FAIL: no main window"; exit 1; }
  [ "$1" = first ] && printf "first window %.1f s after apt-get install began\n" "$(awk -v a=$start -v b=$(date +%s.%N) "BEGIN{print b-a}")"
  sleep 1
  cp /tmp/fb/Xvfb_screen0 /tmp/$1.xwd
}
shot first
kill $app
# The same window with the recommended packages too, as apt installs by default. A text
# cursor may blink: one of several screens must be the first one.
apt-get satisfy -y -qq "$(dpkg-query -W -f="\${Recommends}" octavane)" >/dev/null
shot full
for _ in $(seq 20); do
  cmp -s /tmp/first.xwd /tmp/full.xwd && break
  sleep 0.1
  cp /tmp/fb/Xvfb_screen0 /tmp/full.xwd
done
kill $app $xvfb
cmp -s /tmp/first.xwd /tmp/full.xwd || { echo "FAIL: the first window differs without the recommended packages"; exit 1; }
echo "the first window without the recommended packages is the same as with them"
echo "installed size: $(dpkg-query -W -f="\${Installed-Size}" octavane) KiB"
[ "$(octavane-cli 192.168.0.1 | tail -n 1)" = "$(printf "192.168.0.1\t0000:0000:0000:0000:0000:0000:C0A8:0001\t::C0A8:0001\t0000:0000:0000:0000:0000:0000:192.168.0.1\t::192.168.0.1")" ] ||
  { echo "FAIL: octavane-cli 192.168.0.1"; exit 1; }
bash /root/completion.sh
man -w octavane-cli | grep -q "^/usr/share/man/man1/octavane-cli.1.gz$" || { echo "FAIL: man -w octavane-cli"; exit 1; }
man -w octavane >/dev/null || { echo "FAIL: man -w octavane"; exit 1; }
desktop-file-validate /usr/share/applications/octavane.desktop
appstreamcli validate --no-net /usr/share/metainfo/*Octavane*.metainfo.xml >/dev/null
# The office bridge: its dependencies resolve from the archive.
apt-get install -s -qq ./octavane-calc_*.deb >/dev/null || { echo "FAIL: octavane-calc cannot be installed"; exit 1; }
apt-get remove --purge -y -qq octavane >/dev/null
left=$(find /usr /etc -iname "*octavane*" 2>/dev/null || true)
[ -z "$left" ] || { echo "FAIL: left after apt-get remove --purge: $left"; exit 1; }
echo "removed: nothing of Octavane is left under /usr"
' || { cp "$root"/tmp/*.xwd "$top/" 2>/dev/null; fail "in the installed root (screens kept in $top)"; }
for deb in "$dist"/*.deb; do echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"; done
echo "1 passed, 0 failed"
