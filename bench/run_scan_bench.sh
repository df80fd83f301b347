#!/usr/bin/env bash
# Times imsift-scan over 1 GiB files (random bytes, this machine's binaries and, with IMSIFT_CORPUS
# set to the exe folder of bench/corpus, Windows executables) in the state a file read from disk
# is in: each file is written out, dropped from the page cache (its own pages only) and read back,
# which leaves it mostly in large folios (imsift-bench-cache readback), and its residency is
# checked before every round. Three yardsticks run in the same rounds, on one thread and on JOBS:
# the pread floor (aligned 1 MiB preads that touch nothing), the mmap floor (every byte of a
# mapping read, pages dropped behind each thread) and the memory (the same reduction over a hot
# anonymous buffer). Every round runs each command once, interleaved, so that a change in the
# machine's load touches all of them alike; the table gives the median time, the median of the
# rounds' ratios to the faster of the two floors on as many threads and to the memory, and the
# largest peak memory seen. With IMSIFT_OLD_BUILD set to another build folder, that build's
# imsift-scan runs every command in the same rounds too, its rows named old-COMMAND. On a shared
# machine, IMSIFT_BENCH_CPUS (a taskset list, e.g. 5-14) pins every run, and IMSIFT_BENCH_CPU (one
# CPU) the one-thread runs.
# Usage: bench/run_scan_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS] [JOBS]; needs GNU time and bc.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
rounds=${3:-7}
jobs=${4:-8}
scan=$build/cli/imsift-scan
old=${IMSIFT_OLD_BUILD:+$IMSIFT_OLD_BUILD/cli/imsift-scan}
floor=$build/bench/imsift-bench-floor
cache=$build/bench/imsift-bench-cache
size=$((1 << 30))
mkdir -p "$work"
"$top/bench/make_bench_files.sh" "$work" $size "${IMSIFT_CORPUS:-}"
files="random binaries"
[ -f "$work/windows.bin" ] && [ -n "${IMSIFT_CORPUS:-}" ] && files="$files windows"

# name|threads|arguments
configs=("file|1|--method file -j 1" "info|1|--method info -j 1" "file-validate|1|--method file --validate -j 1"
  "info-validate|1|--method info --validate -j 1"
  "file-j$jobs|$jobs|--method file -j $jobs" "info-j$jobs|$jobs|--method info -j $jobs"
  "info-validate-j$jobs|$jobs|--method info --validate -j $jobs"
  "info-validate-default|$jobs|--method info --validate")

times=$(mktemp)
rssfile=$(mktemp)
outfile=$(mktemp)
trap 'rm -f "$times" "$rssfile" "$outfile"' EXIT
# Runs a command with stdout kept aside; appends "file name threads seconds peak_kib" to $times.
# With SELF_TIMED set, the command's own printed seconds are the time.
run() {
  local file=$1 name=$2 threads=$3
  shift 3
  local start end rss seconds
  local pin=()
  if [ "$threads" = 1 ] && [ -n "${IMSIFT_BENCH_CPU:-}" ]; then
    pin=(taskset -c "$IMSIFT_BENCH_CPU")
  elif [ -n "${IMSIFT_BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$IMSIFT_BENCH_CPUS")
  fi
  start=$(date +%s%N)
  /usr/bin/time -o "$rssfile" -f %M "${pin[@]}" "$@" >"$outfile" 2>/dev/null
  end=$(date +%s%N)
  rss=$(tail -1 "$rssfile")
  seconds=$(echo "($end - $start) / 1000000000" | bc -l)
  [ -n "${SELF_TIMED:-}" ] && seconds=$(head -1 "$outfile")
  echo "$file $name $threads $seconds $rss" >>"$times"
}

sources=()
for f in $files; do sources+=("$work/$f.bin"); done
"$cache" readback "${sources[@]}"
for ((r = 1; r <= rounds; r++)); do
  # A file pushed out of the cache since is read back again, so every round sees the same state.
  "$cache" resident "${sources[@]}" | while read -r share path; do
    if [ "${share%.*}" -lt 99 ]; then
      echo "round $r: $path only $share % resident; reading it back" >&2
      "$cache" readback "$path"
    fi
  done
  for f in $files; do
    src=$work/$f.bin
    run "$f" floor 1 "$floor" "$src"
    run "$f" mmap 1 "$floor" --mode mmap "$src"
    SELF_TIMED=1 run "$f" memory 1 "$floor" --mode memory "$src"
    run "$f" "floor-j$jobs" "$jobs" "$floor" -j "$jobs" "$src"
    run "$f" "mmap-j$jobs" "$jobs" "$floor" -j "$jobs" --mode mmap "$src"
    SELF_TIMED=1 run "$f" "memory-j$jobs" "$jobs" "$floor" -j "$jobs" --mode memory "$src"
    for c in "${configs[@]}"; do
      IFS='|' read -r name threads args <<<"$c"
      # The old build goes first in every other round, so that the order leans neither way.
      if [ -n "$old" ] && [ $((r % 2)) -eq 0 ]; then
        # shellcheck disable=SC2086
        run "$f" "old-$name" "$threads" "$old" $args "$src"
      fi
      # shellcheck disable=SC2086
      run "$f" "$name" "$threads" "$scan" $args "$src"
      if [ -n "$old" ] && [ $((r % 2)) -eq 1 ]; then
        # shellcheck disable=SC2086
        run "$f" "old-$name" "$threads" "$old" $args "$src"
      fi
    done
  done
done

echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), pair filter" \
  "$("$scan" --version 2>/dev/null | sed -n 's/.*: \(.*\) pair filter.*/\1/p')," "$rounds rounds," \
  "sources read back: $("$cache" resident "${sources[@]}" | awk '{printf "%s%% ", $1}')resident"
awk -v files="$files" -v jobs="$jobs" '
  { t[$1, $2, ++n[$1, $2]] = $4; threads[$2] = $3; if ($5 > m[$1, $2]) m[$1, $2] = $5 }
  function median(a, k,   i, j, x, v) {
    for (i = 1; i <= k; i++) v[i] = a[i]
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    printf "%-10s %-26s %10s %9s %9s %10s %7s\n", "file", "command", "median_s", "x_floor", "x_memory", "peak_MiB",
      "x_old"
    nf = split(files, fl, " ")
    nn = split("floor mmap memory file info file-validate info-validate floor-j" jobs " mmap-j" jobs \
               " memory-j" jobs " file-j" jobs " info-j" jobs " info-validate-j" jobs " info-validate-default" \
               " old-file old-info old-file-validate old-info-validate old-file-j" jobs " old-info-j" jobs \
               " old-info-validate-j" jobs " old-info-validate-default", nl, " ")
    for (fi = 1; fi <= nf; fi++) for (ni = 1; ni <= nn; ni++) {
      f = fl[fi]; c = nl[ni]
      if (!((f, c, 1) in t)) continue
      sfx = threads[c] > 1 ? "-j" jobs : ""
      delete s; delete rf; delete rm; delete ro
      withOld = (f, "old-" c, 1) in t
      for (i = 1; i <= n[f, c]; i++) {
        best = t[f, "floor" sfx, i]; if (t[f, "mmap" sfx, i] < best) best = t[f, "mmap" sfx, i]
        s[i] = t[f, c, i]; rf[i] = t[f, c, i] / best; rm[i] = t[f, c, i] / t[f, "memory" sfx, i]
        if (withOld) ro[i] = t[f, c, i] / t[f, "old-" c, i]
      }
      printf "%-10s %-26s %10.3f %9.2f %9.2f %10.1f %7s\n", f, c, median(s, n[f, c]), median(rf, n[f, c]),
        median(rm, n[f, c]), m[f, c] / 1024, withOld ? sprintf("%.2f", median(ro, n[f, c])) : "-"
    }
  }' "$times"
