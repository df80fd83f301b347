#!/usr/bin/env bash
# Times one imsift-scan command of two builds over the same files, interleaved round by round so
# that the machine's load touches both alike; before each run the files are evicted from the page
# cache (posix_fadvise on these files alone) and read back, the state of files just read from
# disk (with IMSIFT_BENCH_CACHE set to build/bench/imsift-bench-cache, its readback). Prints each
# build's median time and the median of the rounds' ratios (second / first).
# Usage: bench/run_two_builds_bench.sh SCAN_A SCAN_B ROUNDS "SCAN ARGUMENTS" FILE...
# e.g. the validated information search over the corpus's programs with bitmap resources:
#   bench/run_two_builds_bench.sh base/imsift-scan build/cli/imsift-scan 7 "--method info --validate -j 1" \
#     $(awk -F'\t' '$4 == "bitmap" { print DATA "/exe/" $1 }' DATA=/work/corpus-data DATA/truth.tsv | sort -u)
set -euo pipefail
a=$1 b=$2 rounds=$3 args=$4
shift 4
readBack() {
  if [ -n "${IMSIFT_BENCH_CACHE:-}" ]; then
    "$IMSIFT_BENCH_CACHE" readback "$@" >/dev/null
    return
  fi
  /usr/bin/python3 -c '
import os, sys
for f in sys.argv[1:]:
    fd = os.open(f, os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)' "$@"
  cat "$@" >/dev/null
}
timeOne() {
  local start end
  readBack "${@:2}"
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  "$1" $args "${@:2}" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
ta=() tb=() ratios=()
for ((r = 1; r <= rounds; r++)); do
  x=$(timeOne "$a" "$@")
  y=$(timeOne "$b" "$@")
  ta+=("$x") tb+=("$y") ratios+=("$(echo "scale=4; $y / $x" | bc)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bytes=$(cat "$@" | wc -c)
echo "files: $#, $(echo "scale=1; $bytes / 1048576" | bc) MiB; $rounds rounds; arguments: $args"
echo "first:  median $(median "${ta[@]}") us"
echo "second: median $(median "${tb[@]}") us"
echo "ratio second / first: median $(median "${ratios[@]}") (rounds: ${ratios[*]})"
