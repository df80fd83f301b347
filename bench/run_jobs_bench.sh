#!/usr/bin/env bash
# Where more threads stop paying on one source: times imsift-scan -j N (and the parallel
# pread floor on N threads) over one 1 GiB file in the page cache, for N from 1 to the number of
# processors, interleaved in every round; prints the median time and the median of each round's
# speed-up over -j 1.
# Usage: bench/run_jobs_bench.sh [BUILD_DIR] [SOURCE] [ROUNDS] [ARGS...]; the default source is
# binaries.bin of bench/make_bench_files.sh, the default ARGS "--method info --validate".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${TMPDIR:-/tmp}/imsift-bench
source=${2:-$work/binaries.bin}
rounds=${3:-5}
shift $(($# < 3 ? $# : 3))
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--method info --validate)
[ -f "$source" ] || "$top/bench/make_bench_files.sh" "$work" $((1 << 30))
scan=$build/cli/imsift-scan
floor=$build/bench/imsift-bench-floor
cores=$(nproc)
counts=$(for n in 1 2 3 4 6 8 10 12 "$cores"; do [ "$n" -le "$cores" ] && echo "$n"; done | sort -nu)

times=$(mktemp)
trap 'rm -f "$times"' EXIT
seconds() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo "($(date +%s%N) - $start) / 1000000000" | bc -l
}
cat "$source" >/dev/null
for ((r = 1; r <= rounds; r++)); do
  for n in $counts; do
    echo "floor $n $(seconds "$floor" -j "$n" "$source")" >>"$times"
    echo "scan $n $(seconds "$scan" -q -j "$n" "${args[@]}" "$source")" >>"$times"
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds, imsift-scan ${args[*]}"
awk '
  { t[$1, $2, ++k[$1, $2]] = $3; n[$2] = 1 }
  function median(a, c,   i, j, x, v) {
    for (i = 1; i <= c; i++) v[i] = a[i]
    for (i = 2; i <= c; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
  }
  END {
    printf "%4s %10s %10s %10s %10s %10s\n", "-j", "floor_s", "speedup", "scan_s", "speedup", "x_floor"
    for (j = 1; j <= 1024; j++) {
      if (!(j in n)) continue
      delete a; delete b; delete sa; delete sb; delete q
      for (i = 1; i <= k["scan", j]; i++) {
        a[i] = t["floor", j, i]; b[i] = t["scan", j, i]
        sa[i] = t["floor", 1, i] / a[i]; sb[i] = t["scan", 1, i] / b[i]; q[i] = b[i] / a[i]
      }
      c = k["scan", j]
      printf "%4d %10.3f %10.2f %10.3f %10.2f %10.2f\n", j, median(a, c), median(sa, c), median(b, c), median(sb, c), median(q, c)
    }
  }' "$times"
