#!/usr/bin/env bash
# imsift-scan -r over a large tree of small files against reading the same files with
# find | xargs -P N cat at the same parallelism: the median of ROUNDS interleaved rounds of the
# wall time and the peak memory (GNU time's maximum resident set). A second program (BEFORE, an
# older imsift-scan) runs in the same rounds when given.
# Usage: bench/run_walk_bench.sh [BUILD_DIR] [JOBS] [ROUNDS] [BEFORE] -- TREE...; needs GNU time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
jobs=${2:-$(nproc)}
rounds=${3:-5}
before=${4:-}
shift $(($# < 4 ? $# : 4))
[ "${1:-}" = "--" ] && shift
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(/usr/lib /usr/share /usr/include)
scan=$build/cli/imsift-scan
files=$(find "${trees[@]}" -type f 2>/dev/null | wc -l)
echo "tree: ${trees[*]} ($files regular files), -j $jobs, $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
results=$(mktemp)
measure=$(mktemp)
trap 'rm -f "$results" "$measure"' EXIT
run() {  # NAME COMMAND...
  local name=$1
  shift
  /usr/bin/time -o "$measure" -f '%e %M' "$@" >/dev/null 2>/dev/null || true
  echo "$name $(tail -1 "$measure") $r" >>"$results"
}
# One untimed pass, so every round finds the tree in the page cache.
find "${trees[@]}" -type f -print0 2>/dev/null | xargs -0 -P "$jobs" cat >/dev/null 2>&1 || true
for ((r = 1; r <= rounds; r++)); do
  run find-xargs-cat sh -c "find ${trees[*]} -type f -print0 2>/dev/null | xargs -0 -P $jobs cat >/dev/null 2>&1"
  run imsift-scan "$scan" -q -r -j "$jobs" "${trees[@]}"
  [ -n "$before" ] && run before "$before" -q -r -j "$jobs" "${trees[@]}"
done
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
printf '%-16s %10s %14s %16s\n' program 'time (s)' 'peak (MiB)' 'time / cat'
for name in find-xargs-cat imsift-scan before; do
  grep -q "^$name " "$results" || continue
  t=$(awk -v n="$name" '$1 == n {print $2}' "$results" | median)
  m=$(awk -v n="$name" '$1 == n {print $3}' "$results" | median)
  # The median of each round's ratio to the find | xargs cat of the same round.
  ratio=$(awk -v n="$name" '$1 == "find-xargs-cat" {base[$4] = $2} $1 == n {t[$4] = $2}
    END {for (r in t) if (base[r] > 0) print t[r] / base[r]}' "$results" | median)
  printf '%-16s %10.2f %14.1f %15.2fx\n' "$name" "$t" "$(echo "$m / 1024" | bc -l)" "$ratio"
done
