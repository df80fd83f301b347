#!/usr/bin/env bash
# Builds the Debian packages imsift and imsift-scan into BUILD_DIR (default build-package/) with
# the distribution's hardening flags and without the tests, then checks the desktop entry, the
# AppStream metainfo and both packages with lintian. Extra arguments go to cmake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-package}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

# All of Debian's hardening, BIND_NOW included; CMake does not read CPPFLAGS, so FORTIFY's
# definition goes in with the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DIMSIFT_WERROR=$werror \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_STRIP="$top/scripts/debian-strip.sh" "$@"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)

echo "== desktop-file-validate =="
desktop-file-validate "$top/resources/imsift.desktop"
echo "== appstreamcli validate =="
appstreamcli validate --no-net "$top/resources/org.imsift.imsift.metainfo.xml"
echo "== lintian =="
lintian --fail-on error,warning --display-info "$build"/*.deb
