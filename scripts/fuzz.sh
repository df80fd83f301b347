#!/usr/bin/env bash
# Builds the engine's fuzz target with clang and libFuzzer into BUILD_DIR (default build-fuzz/)
# and runs it from the seed corpus and the kept inputs. Arguments go to libFuzzer; without any,
# a short fixed run: -runs=5000. See fuzz/README.md for longer runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-fuzz}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DIMSIFT_FUZZ=ON -DIMSIFT_GUI=OFF \
  -DBUILD_TESTING=OFF -DIMSIFT_WERROR=$werror
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target imsift-fuzz-engine imsift-fuzz-seeds
"$build/fuzz/imsift-fuzz-seeds" "$build/seeds"
mkdir -p "$build/corpus" "$build/artifacts"
# The kept inputs first, each once: a crash found before must stay fixed.
"$build/fuzz/imsift-fuzz-engine" "$top"/fuzz/regressions/*
if [ $# -eq 0 ]; then set -- -runs=5000 -seed=1; fi
# New inputs go to corpus/, crashes to artifacts/; the seeds and the kept inputs are read only.
# Long enough for inputs past a chunk of the scan (1 MiB) and its lookahead.
"$build/fuzz/imsift-fuzz-engine" -max_len=1310720 -artifact_prefix="$build/artifacts/" "$@" \
  "$build/corpus" "$build/seeds" "$top/fuzz/regressions"
