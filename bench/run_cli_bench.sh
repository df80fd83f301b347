#!/usr/bin/env bash
# imsift-scan's batch work, timed against plain system tools on the same bytes, interleaved in
# rounds (the table gives medians of each round's ratio, so the machine's load touches all alike):
#  1. a container of 14,400 small BMP files (757 MB): listing against the memchr baseline and cat,
#     extraction (-o, synced once) against cp and split of the same bytes followed by sync -f;
#  2. -j 1, 2, 4, 8 over eight names of a 1 GiB file of binaries, and over the one file, with the
#     output's checksum, which must not change.
# Usage: bench/run_cli_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS]; needs GNU time (/usr/bin/time).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
rounds=${3:-5}
scan=$build/cli/imsift-scan
baseline=$build/bench/imsift-bench-baseline
mkdir -p "$work"
"$top/bench/make_bench_files.sh" "$work" $((1 << 30))
container=$work/container.bin
[ -s "$container" ] || "$build/bench/imsift-bench-container" "$container" 14400
for i in 1 2 3 4 5 6 7 8; do ln -f "$work/binaries.bin" "$work/binaries-$i.bin"; done
cat "$container" "$work/binaries.bin" >/dev/null

times=$(mktemp)
rssfile=$(mktemp)
trap 'rm -f "$times" "$rssfile"; rm -rf "$work/out" "$work/copy"' EXIT
# run GROUP NAME COMMAND...: times COMMAND (stdout discarded), appends "GROUP NAME s KiB".
run() {
  local group=$1 name=$2
  shift 2
  local start end
  start=$(date +%s%N)
  /usr/bin/time -o "$rssfile" -f %M "$@" >/dev/null 2>/dev/null
  end=$(date +%s%N)
  echo "$group $name $(echo "($end - $start) / 1000000000" | bc -l) $(tail -1 "$rssfile")" >>"$times"
}
fresh() { rm -rf "$work/out" "$work/copy"; mkdir -p "$work/copy"; sync -f "$work"; }

for ((r = 1; r <= rounds; r++)); do
  run list baseline "$baseline" "$container"
  run list cat cat "$container"
  run list scan-j1 "$scan" -q -j 1 "$container"
  run list scan "$scan" -q "$container"
  fresh
  run extract cp+sync sh -c "cp '$container' '$work/copy/' && sync -f '$work/copy'"
  fresh
  run extract split+sync sh -c "split -a 5 -b 52618 '$container' '$work/copy/part' && sync -f '$work/copy'"
  fresh
  run extract scan-o-j1 "$scan" -q -j 1 -o "$work/out" "$container"
  fresh
  run extract scan-o "$scan" -q -o "$work/out" "$container"
  for j in 1 2 4 8; do
    run jobs8 "j$j" "$scan" -q -j $j -m info "$work"/binaries-?.bin
    run jobs1 "j$j" "$scan" -q -j $j -m info "$work/binaries.bin"
  done
done

found=$("$scan" -q "$container" | wc -l)
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds; container:" \
  "$(stat -c %s "$container") bytes, $found images found"
for j in 1 2 4 8; do
  echo "-j $j: eight sources $("$scan" -q -j $j -m info "$work"/binaries-?.bin | md5sum | cut -c1-12)," \
    "one source $("$scan" -q -j $j -m info "$work/binaries.bin" | md5sum | cut -c1-12)"
done
awk '
  { t[$1, $2, ++n[$1, $2]] = $3; if ($4 > m[$1, $2]) m[$1, $2] = $4 }
  function median(a, k,   i, j, x, v) {
    for (i = 1; i <= k; i++) v[i] = a[i]
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  function row(g, c, base,   i, s, ratio) {
    for (i = 1; i <= n[g, c]; i++) { s[i] = t[g, c, i]; ratio[i] = t[g, c, i] / t[g, base, i] }
    printf "%-8s %-12s %10.3f %12.2f %10.1f\n", g, c, median(s, n[g, c]), median(ratio, n[g, c]), m[g, c] / 1024
  }
  END {
    printf "%-8s %-12s %10s %12s %10s\n", "group", "command", "median_s", "x_first_row", "peak_MiB"
    split("baseline cat scan-j1 scan", a, " "); for (i = 1; i <= 4; i++) row("list", a[i], "baseline")
    split("cp+sync split+sync scan-o-j1 scan-o", b, " "); for (i = 1; i <= 4; i++) row("extract", b[i], "cp+sync")
    for (i = 1; i <= 4; i++) row("jobs8", "j" 2 ^ (i - 1), "j1")
    for (i = 1; i <= 4; i++) row("jobs1", "j" 2 ^ (i - 1), "j1")
  }' "$times"
