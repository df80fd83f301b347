#!/usr/bin/env bash
# Times imsift-scan's two searches against the memchr baseline over 1 GiB files in the page
# cache (one of random bytes, one of this machine's own binaries), and reports peak memory.
# Usage: bench/run_scan_bench.sh [BUILD_DIR] [WORK_DIR]; needs GNU time (/usr/bin/time).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
scan=$build/cli/imsift-scan
baseline=$build/bench/imsift-bench-baseline
size=$((1 << 30))
mkdir -p "$work"

if [ ! -s "$work/random.bin" ]; then
  head -c $size /dev/urandom >"$work/random.bin"
fi
if [ ! -s "$work/binaries.bin" ]; then
  # The machine's own executables and libraries, concatenated up to 1 GiB (repeated if fewer).
  while [ "$(stat -c %s "$work/binaries.bin" 2>/dev/null || echo 0)" -lt $size ]; do
    find /usr/bin /usr/lib -type f -size +4k 2>/dev/null | sort | xargs cat 2>/dev/null | head -c $size >>"$work/binaries.bin" || true
  done
  truncate -s $size "$work/binaries.bin"
fi

best_of_3() {
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

printf '%-14s %10s %10s %10s %8s %8s %12s\n' file baseline_s file_s info_s file_x info_x peak_rss_MiB
for f in random binaries; do
  src=$work/$f.bin
  cat "$src" >/dev/null  # into the page cache
  b=$(best_of_3 "$baseline" "$src")
  fh=$(best_of_3 "$scan" --method file "$src")
  ih=$(best_of_3 "$scan" --method info "$src")
  rss=$( { /usr/bin/time -f %M "$scan" --method file "$src" >/dev/null; } 2>&1 | tail -1)
  rss2=$( { /usr/bin/time -f %M "$scan" --method info "$src" >/dev/null; } 2>&1 | tail -1)
  [ "$rss2" -gt "$rss" ] && rss=$rss2
  printf '%-14s %10s %10s %10s %8.2f %8.2f %12.1f\n' "$f" "$b" "$fh" "$ih" \
    "$(echo "$fh / $b" | bc -l)" "$(echo "$ih / $b" | bc -l)" "$(echo "$rss / 1024" | bc -l)"
done
