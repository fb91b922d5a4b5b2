#!/usr/bin/env bash
# Builds the Debian packages with dpkg-buildpackage from a copy of this tree, and puts
# them into dist/ (emptied first): octavane, octavane-calc, their -dbgsym packages, the
# .buildinfo and .changes files, and the build's log (build.log). Installs what the
# build needs first (debian/control's Build-Depends, with apt-get).
#   scripts/build-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
work=$(mktemp -d "${TMPDIR:-/tmp}/octavane-package.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
mkdir "$work/octavane"
# The tree as it is, without build folders, packages or git's own files.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf - | tar -xf - -C "$work/octavane"
else
  tar --exclude='./build*' --exclude=./dist -cf - . | tar -xf - -C "$work/octavane"
fi
rm -rf dist
mkdir dist
# Two jobs, as everywhere in this project, unless the caller chose.
[[ ${DEB_BUILD_OPTIONS:-} == *parallel=* ]] || export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=2"
(cd "$work/octavane" && dpkg-buildpackage -us -uc -b) >dist/build.log 2>&1 ||
  { tail -n 40 dist/build.log; echo "build-packages: dpkg-buildpackage failed (dist/build.log)" >&2; exit 1; }
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes dist/
ls -l dist
