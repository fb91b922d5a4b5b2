#!/usr/bin/env bash
# Builds Octavane and runs every test. Installs missing Debian packages first.
# OCTAVANE_SKIP_SANITIZE=1 skips the second, sanitized build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=2
werror=OFF
[ "${CI:-}" = true ] && werror=ON

run_suite() { # build-dir extra-cmake-args...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCTAVANE_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build
if [ "${OCTAVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== again with the address and undefined-behaviour sanitizers"
  run_suite build-sanitize -DOCTAVANE_SANITIZE=ON -DOCTAVANE_BENCH=OFF
fi
