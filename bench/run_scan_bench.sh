#!/usr/bin/env bash
# Times imsift-scan against the memchr baseline over 1 GiB files in the page cache (random bytes,
# and this machine's own binaries). Every round runs each command once, interleaved, so that a
# change in the machine's load touches all of them alike; the table gives the median of the
# rounds' ratios to the baseline, and the largest peak memory seen.
# Usage: bench/run_scan_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS]; needs GNU time (/usr/bin/time).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
rounds=${3:-5}
scan=$build/cli/imsift-scan
baseline=$build/bench/imsift-bench-baseline
size=$((1 << 30))
mkdir -p "$work"
"$top/bench/make_bench_files.sh" "$work" $size

# name|arguments; one thread unless the name says -j; -j rows only when imsift-scan has --jobs.
configs=("file|--method file -j 1" "info|--method info -j 1" "file-validate|--method file --validate -j 1"
  "info-validate|--method info --validate -j 1")
if "$scan" --help 2>&1 | grep -q -- '--jobs'; then
  configs+=("file-j4|--method file -j 4" "info-j4|--method info -j 4"
    "info-validate-j4|--method info --validate -j 4")
fi
if ! "$scan" --help 2>&1 | grep -q -- '--validate'; then
  configs=("file|--method file" "info|--method info")  # an imsift-scan from before threads
fi

times=$(mktemp)
rssfile=$(mktemp)
trap 'rm -f "$times" "$rssfile"' EXIT
# Runs a command with stdout discarded; appends "file name seconds peak_kib" to $times.
run() {
  local file=$1 name=$2
  shift 2
  local start end rss
  start=$(date +%s%N)
  /usr/bin/time -o "$rssfile" -f %M "$@" >/dev/null 2>/dev/null
  end=$(date +%s%N)
  rss=$(tail -1 "$rssfile")
  echo "$file $name $(echo "($end - $start) / 1000000000" | bc -l) $rss" >>"$times"
}

for f in random binaries; do cat "$work/$f.bin" >/dev/null; done
for ((r = 1; r <= rounds; r++)); do
  for f in random binaries; do
    src=$work/$f.bin
    run $f baseline "$baseline" "$src"
    for c in "${configs[@]}"; do
      # shellcheck disable=SC2086
      run $f "${c%%|*}" "$scan" ${c#*|} "$src"
    done
  done
done

echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), pair filter $("$scan" --version 2>/dev/null | grep -o "avx512bw\|avx2\|sse2" || echo '?')," \
  "$rounds rounds"
awk -v rounds="$rounds" '
  { t[$1, $2, ++n[$1, $2]] = $3; if ($4 > m[$1, $2]) m[$1, $2] = $4; names[$2] = 1; files[$1] = 1 }
  function median(a, k,   i, j, x, v) {
    for (i = 1; i <= k; i++) v[i] = a[i]
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    printf "%-10s %-18s %10s %10s %12s\n", "file", "command", "median_s", "x_baseline", "peak_MiB"
    split("random binaries", fl, " ")
    split("baseline file info file-validate info-validate file-j4 info-j4 info-validate-j4", nl, " ")
    for (fi = 1; fi <= 2; fi++) for (ni = 1; ni <= 8; ni++) {
      f = fl[fi]; c = nl[ni]
      if (!((f, c, 1) in t)) continue
      delete s; delete ratio
      for (i = 1; i <= n[f, c]; i++) { s[i] = t[f, c, i]; ratio[i] = t[f, c, i] / t[f, "baseline", i] }
      printf "%-10s %-18s %10.3f %10.2f %12.1f\n", f, c, median(s, n[f, c]), median(ratio, n[f, c]), m[f, c] / 1024
    }
  }' "$times"
