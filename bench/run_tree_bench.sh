#!/usr/bin/env bash
# imsift-scan -r over many files against `find | xargs -P N cat` reading the same files at the
# same parallelism, interleaved in every round, the files in the page cache: median time, the
# median of each round's ratio, and peak memory. Usage:
# bench/run_tree_bench.sh [BUILD_DIR] [ROUNDS] [JOBS...] -- FOLDER...; the default JOBS are
# 1 4 8 and the default (shown as "default": as many as imsift-scan takes without -j).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-3}
shift $(($# < 2 ? $# : 2))
jobs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do jobs+=("$1"); shift; done
[ $# -gt 0 ] && shift
[ ${#jobs[@]} -gt 0 ] || jobs=(1 4 8 default)
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(/usr/lib /usr/share)
scan=$build/cli/imsift-scan
default_jobs=$("$scan" --help | tr -s ' \n' ' ' | sed -n 's/.*one per processor, at most \([0-9]*\).*/\1/p')
default_jobs=$(( $(nproc) < ${default_jobs:-1024} ? $(nproc) : ${default_jobs:-1024} ))

times=$(mktemp)
rssfile=$(mktemp)
trap 'rm -f "$times" "$rssfile"' EXIT
run() {
  local name=$1 n=$2
  shift 2
  local start end
  start=$(date +%s%N)
  /usr/bin/time -o "$rssfile" -f %M "$@" >/dev/null 2>/dev/null || true
  end=$(date +%s%N)
  echo "$name $n $(echo "($end - $start) / 1000000000" | bc -l) $(tail -1 "$rssfile")" >>"$times"
}
files=$(find "${folders[@]}" -type f 2>/dev/null | wc -l)
find "${folders[@]}" -type f -print0 2>/dev/null | xargs -0 -P 8 -n 256 cat >/dev/null 2>&1 || true
for ((r = 1; r <= rounds; r++)); do
  for j in "${jobs[@]}"; do
    if [ "$j" = default ]; then
      run scan default "$scan" -q -r "${folders[@]}"
      n=$default_jobs
    else
      run scan "$j" "$scan" -q -r -j "$j" "${folders[@]}"
      n=$j
    fi
    run cat "$j" sh -c 'find "$@" -type f -print0 2>/dev/null | xargs -0 -P '"$n"' -n 256 cat' sh "${folders[@]}"
  done
done
echo "$files files under ${folders[*]}; load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds; default -j $default_jobs"
awk '
  { t[$1, $2, ++k[$1, $2]] = $3; if ($4 > m[$1, $2]) m[$1, $2] = $4; if (!($2 in seen)) { seen[$2] = 1; order[++o] = $2 } }
  function median(a, c,   i, j, x, v) {
    for (i = 1; i <= c; i++) v[i] = a[i]
    for (i = 2; i <= c; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
  }
  END {
    printf "%8s %10s %10s %8s %12s %12s\n", "-j", "scan_s", "cat_s", "ratio", "scan_MiB", "cat_MiB"
    for (i = 1; i <= o; i++) {
      j = order[i]; c = k["scan", j]
      delete a; delete b; delete q
      for (r = 1; r <= c; r++) { a[r] = t["scan", j, r]; b[r] = t["cat", j, r]; q[r] = a[r] / b[r] }
      printf "%8s %10.3f %10.3f %8.2f %12.1f %12.1f\n", j, median(a, c), median(b, c), median(q, c), m["scan", j] / 1024, m["cat", j] / 1024
    }
  }' "$times"
