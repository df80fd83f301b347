#!/usr/bin/env bash
# How imsift-scan's time and memory grow with the source: random sources of 64 MiB to 4 GiB in
# the page cache (prefixes of one file), each method plain and validated, the median of ROUNDS
# interleaved rounds, as seconds per GiB and peak memory.
# Usage: bench/run_scaling_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS]; needs GNU time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=${2:-${TMPDIR:-/tmp}/imsift-bench}
rounds=${3:-3}
scan=$build/cli/imsift-scan
mkdir -p "$work"
sizes_mib=(64 256 1024 4096)
big=$work/random-4g.bin
if [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -ne $((4096 << 20)) ]; then
  head -c $((4096 << 20)) /dev/urandom >"$big"
fi
for s in "${sizes_mib[@]}"; do
  f=$work/random-${s}m.bin
  [ "$(stat -c %s "$f" 2>/dev/null || echo 0)" -eq $((s << 20)) ] || head -c $((s << 20)) "$big" >"$f"
done
configs=("file|--method file" "info|--method info")
if "$scan" --help 2>&1 | grep -q -- '--validate'; then
  configs=("file|--method file -j 1" "info|--method info -j 1" "file-validate|--method file --validate -j 1"
    "info-validate|--method info --validate -j 1" "info-j4|--method info -j 4")
fi
times=$(mktemp)
rssfile=$(mktemp)
trap 'rm -f "$times" "$rssfile"' EXIT
for ((r = 1; r <= rounds; r++)); do
  for s in "${sizes_mib[@]}"; do
    f=$work/random-${s}m.bin
    [ "$s" -eq 4096 ] && f=$big
    cat "$f" >/dev/null
    for c in "${configs[@]}"; do
      start=$(date +%s%N)
      # shellcheck disable=SC2086
      /usr/bin/time -o "$rssfile" -f %M "$scan" ${c#*|} "$f" >/dev/null 2>/dev/null
      end=$(date +%s%N)
      echo "$s ${c%%|*} $(echo "($end - $start) / 1000000000" | bc -l) $(tail -1 "$rssfile")" >>"$times"
    done
  done
done
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds"
awk '
  { k = $1 " " $2; t[k, ++n[k]] = $3; if ($4 > m[k]) m[k] = $4; keys[k] = 1 }
  END {
    printf "%-9s %-15s %12s %12s\n", "size_MiB", "command", "s_per_GiB", "peak_MiB"
    for (k in keys) {
      c = n[k]; delete v
      for (i = 1; i <= c; i++) v[i] = t[k, i]
      for (i = 2; i <= c; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
      med = c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
      split(k, p, " ")
      printf "%-9s %-15s %12.3f %12.1f\n", p[1], p[2], med / (p[1] / 1024), m[k] / 1024
    }
  }' "$times" | (read -r h; echo "$h"; sort -k1,1n -k2,2)
