#!/usr/bin/env bash
# Installs what is needed, builds Imsift and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$@"
ctest --test-dir "${BUILD_DIR:-$top/build}" --output-on-failure -j"$(nproc)"
