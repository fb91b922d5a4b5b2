#!/usr/bin/env bash
# Builds Octavane and runs every test. Installs missing Debian packages first.
# OCTAVANE_SKIP_SANITIZE=1 skips the second, sanitized build; OCTAVANE_SKIP_FUZZ=1 the
# short fuzzing runs (a clang build of the fuzz targets); OCTAVANE_SKIP_PACKAGE=1 the
# Debian packages on a clean Debian root (which needs root; it says why it is skipped).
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
if [ "${OCTAVANE_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== short fuzzing runs"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCTAVANE_FUZZ=ON \
    -DOCTAVANE_WERROR=$werror >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_conversion fuzz_lines fuzz_renderers fuzz_spreadsheet fuzz_readers fuzz_dns
  ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
fi
if [ "${OCTAVANE_SKIP_PACKAGE:-0}" != 1 ]; then
  echo "== the Debian packages on a clean Debian root"
  tests/package/clean_machine.sh
fi
