#!/usr/bin/env bash
# Times imsift-scan over 1 GiB files in the page cache (random bytes, this machine's binaries and,
# with IMSIFT_CORPUS set to the exe folder of bench/corpus, Windows executables) against two
# baselines: the floor, a bare loop of aligned 1 MiB preads that does nothing (on as many
# threads as the row's -j), and a loop that counts one byte with memchr. Every round runs each
# command once, interleaved, so that a change in the machine's load touches all of them alike;
# the table gives the median time, the medians of the rounds' ratios to both baselines, and the
# largest peak memory seen.
# Usage: bench/run_scan_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS] [JOBS]; needs GNU time and bc.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
rounds=${3:-5}
jobs=${4:-8}
scan=$build/cli/imsift-scan
memchr=$build/bench/imsift-bench-baseline
floor=$build/bench/imsift-bench-floor
size=$((1 << 30))
mkdir -p "$work"
"$top/bench/make_bench_files.sh" "$work" $size "${IMSIFT_CORPUS:-}"
files="random binaries"
[ -f "$work/windows.bin" ] && [ -n "${IMSIFT_CORPUS:-}" ] && files="$files windows"

# name|threads|arguments
configs=("file|1|--method file -j 1" "info|1|--method info -j 1" "file-validate|1|--method file --validate -j 1"
  "info-validate|1|--method info --validate -j 1"
  "file-j$jobs|$jobs|--method file -j $jobs" "info-j$jobs|$jobs|--method info -j $jobs"
  "info-validate-j$jobs|$jobs|--method info --validate -j $jobs")

times=$(mktemp)
rssfile=$(mktemp)
trap 'rm -f "$times" "$rssfile"' EXIT
# Runs a command with stdout discarded; appends "file name threads seconds peak_kib" to $times.
run() {
  local file=$1 name=$2 threads=$3
  shift 3
  local start end rss
  start=$(date +%s%N)
  /usr/bin/time -o "$rssfile" -f %M "$@" >/dev/null 2>/dev/null
  end=$(date +%s%N)
  rss=$(tail -1 "$rssfile")
  echo "$file $name $threads $(echo "($end - $start) / 1000000000" | bc -l) $rss" >>"$times"
}

for f in $files; do cat "$work/$f.bin" >/dev/null; done
for ((r = 1; r <= rounds; r++)); do
  for f in $files; do
    src=$work/$f.bin
    run "$f" floor 1 "$floor" "$src"
    run "$f" "floor-j$jobs" "$jobs" "$floor" -j "$jobs" "$src"
    run "$f" memchr 1 "$memchr" "$src"
    for c in "${configs[@]}"; do
      IFS='|' read -r name threads args <<<"$c"
      # shellcheck disable=SC2086
      run "$f" "$name" "$threads" "$scan" $args "$src"
    done
  done
done

echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), pair filter" \
  "$("$scan" --version 2>/dev/null | sed -n 's/.*: \(.*\) pair filter.*/\1/p')," "$rounds rounds"
awk -v files="$files" -v jobs="$jobs" '
  { t[$1, $2, ++n[$1, $2]] = $4; threads[$2] = $3; if ($5 > m[$1, $2]) m[$1, $2] = $5 }
  function median(a, k,   i, j, x, v) {
    for (i = 1; i <= k; i++) v[i] = a[i]
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    printf "%-10s %-20s %10s %9s %9s %10s\n", "file", "command", "median_s", "x_floor", "x_memchr", "peak_MiB"
    nf = split(files, fl, " ")
    nn = split("floor memchr file info file-validate info-validate floor-j" jobs " file-j" jobs " info-j" jobs \
               " info-validate-j" jobs, nl, " ")
    for (fi = 1; fi <= nf; fi++) for (ni = 1; ni <= nn; ni++) {
      f = fl[fi]; c = nl[ni]
      if (!((f, c, 1) in t)) continue
      base = threads[c] > 1 ? "floor-j" jobs : "floor"
      delete s; delete rf; delete rm
      for (i = 1; i <= n[f, c]; i++) {
        s[i] = t[f, c, i]; rf[i] = t[f, c, i] / t[f, base, i]; rm[i] = t[f, c, i] / t[f, "memchr", i]
      }
      printf "%-10s %-20s %10.3f %9.2f %9.2f %10.1f\n", f, c, median(s, n[f, c]), median(rf, n[f, c]),
        median(rm, n[f, c]), m[f, c] / 1024
    }
  }' "$times"
