#!/usr/bin/env bash
# Runs clang-tidy's checks of .clang-tidy over the product code (engine, frontend, platform, windows,
# cli, app) with the compile database of BUILD_DIR (default build/), which it configures with one;
# any finding fails. JOBS sets how many run at once (all processors by default); the first argument,
# when given, is a file pattern to check fewer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The generated sources (moc, resources) must exist for the files that include them.
cmake --build "$build" -j"${JOBS:-$(nproc)}" >/dev/null
pattern="$top/(engine|frontend|platform|windows|cli|app)/.*\\.cpp\$"
if [ $# -gt 0 ]; then pattern=$1; shift; fi
run-clang-tidy -p "$build" -j"${JOBS:-$(nproc)}" -quiet "$@" "$pattern" > "$build/clang-tidy.log" 2>&1 || status=$?
if grep -E "(warning|error): " "$build/clang-tidy.log"; then
    echo "clang-tidy: findings above (whole log: $build/clang-tidy.log)"
    exit 1
fi
if [ "${status:-0}" -ne 0 ]; then
    tail -n 30 "$build/clang-tidy.log"
    exit "$status"
fi
echo "clang-tidy: no findings in the product code"
