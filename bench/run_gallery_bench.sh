#!/usr/bin/env bash
# Runs the gallery's benchmark: over EXECUTABLE (default: wine's shell32.dll) with validation, and the
# plain information method over 1 GiB of this machine's binaries (made once by make_bench_files.sh in
# WORK_DIR). Usage: bench/run_gallery_bench.sh [BUILD_DIR] [EXECUTABLE] [WORK_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
exe=${2:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll}
work=${3:-${TMPDIR:-/tmp}/imsift-bench}
"$top/bench/make_bench_files.sh" "$work" $((1 << 30))
"$build/bench/gallery/imsift-bench-gallery" "$exe" "$work/binaries.bin" "$work"
