#!/usr/bin/env bash
# Makes the benchmark sources once in WORK_DIR: random.bin (random bytes) and binaries.bin (this
# machine's executables and libraries, concatenated in a fixed order, repeated if too few), SIZE
# bytes each. Usage: bench/make_bench_files.sh WORK_DIR SIZE
set -euo pipefail
work=$1
size=$2
mkdir -p "$work"
if [ "$(stat -c %s "$work/random.bin" 2>/dev/null || echo 0)" -ne "$size" ]; then
  head -c "$size" /dev/urandom >"$work/random.bin"
fi
if [ "$(stat -c %s "$work/binaries.bin" 2>/dev/null || echo 0)" -ne "$size" ]; then
  rm -f "$work/binaries.bin"
  while [ "$(stat -c %s "$work/binaries.bin" 2>/dev/null || echo 0)" -lt "$size" ]; do
    find /usr/bin /usr/lib -type f -size +4k 2>/dev/null | LC_ALL=C sort | xargs cat 2>/dev/null |
      head -c "$size" >>"$work/binaries.bin" || true
  done
  truncate -s "$size" "$work/binaries.bin"
fi
