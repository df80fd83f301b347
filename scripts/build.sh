#!/usr/bin/env bash
# Configures and builds Imsift into BUILD_DIR (default build/). Extra arguments go to cmake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S "$top" -B "$build" -DIMSIFT_WERROR=$werror "$@"
cmake --build "$build" -j"$(nproc)"
