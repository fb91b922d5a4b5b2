#!/usr/bin/env bash
# Builds the Debian packages into dist/: octavane_VERSION_amd64.deb, and
# octavane-calc_VERSION_amd64.deb when the LibreOffice SDK (libreoffice-dev) is installed.
# Installs missing build packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
# Debian's hardening flags, as its own packages are built.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DOCTAVANE_TESTS=OFF -DOCTAVANE_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-package -j2
(cd build-package && cpack -G DEB >/dev/null)
mkdir -p dist
rm -f dist/*.deb
cp build-package/*.deb dist/
ls -l dist/*.deb
