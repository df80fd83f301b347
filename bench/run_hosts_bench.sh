#!/usr/bin/env bash
# What scripts/scan-hosts.sh costs over one imsift-scan of the whole source: a file of this
# machine's binaries scanned alone, in two pieces through GNU parallel on this machine (-S :),
# and over ssh to two aliases of this machine (a real sshd on 127.0.0.1), interleaved in rounds;
# the table gives each way's median time and the median of its per-round ratio to the scan alone.
# Usage: bench/run_hosts_bench.sh [BUILD_DIR] [WORK_DIR] [ROUNDS] [SIZE] [IMSIFT-SCAN OPTION]...;
# the source is removed afterwards.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=${2:-${TMPDIR:-/tmp}/imsift-hosts-bench}
rounds=${3:-5}
size=${4:-$((4 << 30))}
options=("${@:5}")
scan=$build/cli/imsift-scan
hosts=$top/scripts/scan-hosts.sh
# shellcheck source=tests/scripts/local_sshd.sh
. "$top/tests/scripts/local_sshd.sh"

mkdir -p "$work"
sshDir=$(mktemp -d "$work/sshd.XXXXXX")
times=$(mktemp)
cleanup() {
    stopLocalSshd
    rm -rf "$sshDir" "$times" "$work/source.bin"
    rmdir "$work" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export PARALLEL_HOME=$sshDir/parallel-home
unset PARALLEL
startLocalSshd "$sshDir" alpha beta

source=$work/source.bin
rm -f "$source"
while [ "$(stat -c %s "$source" 2>/dev/null || echo 0)" -lt "$size" ]; do
    find /usr/bin /usr/lib -type f -size +4k 2>/dev/null | LC_ALL=C sort | xargs cat 2>/dev/null |
        head -c "$size" >>"$source" || true
done
truncate -s "$size" "$source"
cat "$source" >/dev/null

# run NAME COMMAND...: times COMMAND, keeps its listing's checksum, appends "NAME seconds".
run() {
    local name=$1 start end
    shift
    start=$(date +%s%N)
    "$@" >"$work/$name.out"
    end=$(date +%s%N)
    echo "$name $(echo "($end - $start) / 1000000000" | bc -l)" >>"$times"
}
ssh=(--ssh "ssh -F $sshDir/ssh_config" --remote-scan "$scan")
for ((r = 1; r <= rounds; r++)); do
    run alone "$scan" -q ${options[@]+"${options[@]}"} "$source"
    run parallel-local "$hosts" -S : -P 2 --remote-scan "$scan" -q ${options[@]+"${options[@]}"} "$source"
    run ssh-2-hosts "$hosts" -S alpha,beta "${ssh[@]}" -q ${options[@]+"${options[@]}"} "$source"
    run ssh-2x4-pieces "$hosts" -S alpha,beta -P 4 "${ssh[@]}" -q ${options[@]+"${options[@]}"} "$source"
done
for name in parallel-local ssh-2-hosts ssh-2x4-pieces; do
    cmp -s "$work/alone.out" "$work/$name.out" || { echo "$name: the listing differs" >&2; exit 1; }
done

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds; source:" \
    "$size bytes of binaries; imsift-scan -q ${options[*]}: $(wc -l <"$work/alone.out") images, listings equal"
rm -f "$work"/*.out
awk '
  { t[$1, ++n[$1]] = $2 }
  function median(a, k,   i, j, x, v) {
    for (i = 1; i <= k; i++) v[i] = a[i]
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  function row(c,   i, s, ratio) {
    for (i = 1; i <= n[c]; i++) { s[i] = t[c, i]; ratio[i] = t[c, i] / t["alone", i] }
    printf "%-16s %10.3f %12.3f\n", c, median(s, n[c]), median(ratio, n[c])
  }
  END {
    printf "%-16s %10s %12s\n", "way", "median_s", "x_alone"
    split("alone parallel-local ssh-2-hosts ssh-2x4-pieces", a, " "); for (i = 1; i <= 4; i++) row(a[i])
  }' "$times"
