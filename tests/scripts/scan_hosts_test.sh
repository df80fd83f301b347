#!/bin/bash
# scripts/scan-hosts.sh as users run it: over a real sshd on this machine, two ssh aliases of it
# as the two hosts, a source whose images lie on the edges of the pieces it is cut into, and a
# path that holds a space and shell syntax. Each run must give what one whole imsift-scan gives.
# usage: scan_hosts_test.sh IMSIFT-SCAN PLACE-IMAGES SCAN-HOSTS; exit 77 (skipped) without sshd
# or GNU parallel.
set -euo pipefail
scan=$1 place=$2 scanHosts=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/local_sshd.sh
. "$here/local_sshd.sh"

for tool in parallel ssh ssh-keygen; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
localSshdProgram >/dev/null || { echo "SKIP: sshd is not installed"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/scan-hosts-test.XXXXXXXX")
cleanup() {
    stopLocalSshd
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# The test's own parallel settings and cache, none of the user's.
export PARALLEL_HOME=$tmp/parallel-home XDG_CACHE_HOME=$tmp/cache
unset PARALLEL

startLocalSshd "$tmp" alpha beta || { echo "FAIL: the test's sshd did not start"; exit 1; }
# Nothing listens on port 1, so ssh is refused at once.
printf '%s\n' 'Host unreachable' '    HostName 127.0.0.1' '    Port 1' '    BatchMode yes' \
    '    ConnectTimeout 5' >>"$tmp/ssh_config"

# shellcheck source=tests/scripts/checks.sh
. "$here/checks.sh"

# Four pieces of 64 KiB (two hosts, two pieces each), edges at 65536, 131072 and 196608: a file
# whose information header is the first byte of piece 2, one whose file header is the first of
# piece 3, one whose header is the last byte of piece 3, one at the start, and a bitmap that ends
# with the source.
# Unquoted anywhere, the path's space, quotes, command and separator would change the command
# run, and the piece would fail or list another file.
mkdir "$tmp/data dir"
source="$tmp/data dir/edge file 'q' \"d\" \$(false); {} {= 1 =} *.bin"
"$place" "$source" 262144 file@0 file@65522 file@131072 file@196607 dib@260824
ssh=(--ssh "ssh -F $tmp/ssh_config" --remote-scan "$scan")
# Runs the script with the test's ssh as NAME: output in $tmp/NAME.out, messages in $tmp/NAME.err.
overHosts() {
    local name=$1
    shift
    "$scanHosts" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"
}

"$scan" "$source" >"$tmp/whole.tsv"
check "the four file headers are found" test "$(wc -l <"$tmp/whole.tsv")" -eq 4
check "two hosts scan the source" overHosts hosts -S alpha,beta -P 2 "${ssh[@]}" "$source"
check "the listing over two hosts is the whole file's" cmp "$tmp/whole.tsv" "$tmp/hosts.out"

"$scan" --json --validate --method info "$source" >"$tmp/whole.jsonl"
check "the five information headers are found" test "$(wc -l <"$tmp/whole.jsonl")" -eq 5
check "a host and this machine scan the source" \
    overHosts json -S alpha -S : -P 2 "${ssh[@]}" --json --validate -m info "$source"
check "--json over a host and this machine is the whole file's" cmp "$tmp/whole.jsonl" "$tmp/json.out"

"$scan" --validate --out "$tmp/whole out" "$source" >"$tmp/whole-out.tsv"
check "two hosts save the images" \
    overHosts saved -S alpha,beta -P 2 "${ssh[@]}" --validate --out "$tmp/hosts out" "$source"
bytesOf() { (cd "$1" && find . -type f -exec sha256sum {} + | cut -d' ' -f1 | sort); }
check "each host saved into a folder of its own" test -d "$tmp/hosts out/alpha" -a -d "$tmp/hosts out/beta"
check "the hosts' folders hold the whole file's images, byte for byte" \
    test "$(bytesOf "$tmp/whole out")" = "$(bytesOf "$tmp/hosts out")"
check "--out's listing is the whole file's but for the saved names" \
    test "$(cut -f1-8 "$tmp/whole-out.tsv")" = "$(cut -f1-8 "$tmp/saved.out")"
check "the script says where each host saved" \
    grep -qxF "scan-hosts.sh: alpha saved its images in $tmp/hosts out/alpha" "$tmp/saved.err"

status=0
overHosts down -S alpha,unreachable -P 2 "${ssh[@]}" "$source" || status=$?
check "a host that cannot be reached fails the run" test "$status" -eq 1
check "the failure names the host and the piece" \
    grep -qE '^scan-hosts.sh: piece [1-4] of 4 \(--range [0-9]+:65536\) failed on unreachable: ssh' "$tmp/down.err"

if [ "$failures" -ne 0 ]; then
    for log in "$tmp"/*.err "$tmp/sshd.log"; do
        echo "== $log"
        cat "$log"
    done
    exit 1
fi
