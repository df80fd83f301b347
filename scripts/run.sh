#!/usr/bin/env bash
# Installs what is needed, builds Imsift and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
if [ -x "$build/app/imsift" ]; then
  exec "$build/app/imsift"
fi
# Without the desktop program, show the batch front end at work on the sample the build made.
exec "$build/cli/imsift-scan" "$build/sample.bin"
