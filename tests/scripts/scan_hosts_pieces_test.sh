#!/bin/bash
# scripts/scan-hosts.sh on this machine alone (-S :, no ssh): a length that does not divide by
# the number of pieces, with images where the longer and the shorter pieces meet, a --range of
# its own, and what it refuses. The listings must be imsift-scan's own.
# usage: scan_hosts_pieces_test.sh IMSIFT-SCAN PLACE-IMAGES SCAN-HOSTS; exit 77 (skipped)
# without GNU parallel.
set -euo pipefail
scan=$1 place=$2 scanHosts=$3
command -v parallel >/dev/null || { echo "SKIP: parallel is not installed"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/scan-hosts-pieces.XXXXXXXX")
trap 'rm -rf "$tmp"' EXIT
export PARALLEL_HOME=$tmp/parallel-home XDG_CACHE_HOME=$tmp/cache
unset PARALLEL

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/checks.sh
. "$here/checks.sh"

# 262147 bytes in 7 pieces: four of 37450 bytes, then three of 37449, so piece i starts at
# 37449 i + min(i, 4). Images at the starts of pieces 1 and 5, on the last byte of piece 3
# (the last long one), and on the first byte of piece 6.
source=$tmp/uneven.bin
"$place" "$source" 262147 file@0 file@37450 file@149799 file@187249 file@224698
local=(-S : --remote-scan "$scan")

"$scan" "$source" >"$tmp/whole.tsv"
check "the five file headers are found" test "$(wc -l <"$tmp/whole.tsv")" -eq 5
check "seven uneven pieces list what the whole file lists" \
    test "$("$scanHosts" "${local[@]}" -P 7 "$source")" = "$(cat "$tmp/whole.tsv")"
check "a range cut in pieces lists what imsift-scan lists of that range" \
    test "$("$scanHosts" "${local[@]}" -P 3 --range 37000:150000 "$source")" = \
    "$("$scan" --range 37000:150000 "$source")"

# The cut itself, seen by a stand-in for imsift-scan that prints the range each piece gets: the
# pieces must follow each other from the part's start to its end, none empty unless the part is,
# their lengths at most one byte apart.
# shellcheck disable=SC2016 # the stand-in's own expansions
printf '%s\n' '#!/bin/sh' 'for a; do case $a in --range=*) echo "${a#--range=}";; esac; done' >"$tmp/ranges"
chmod +x "$tmp/ranges"
# cutsWell SIZE PIECES START LENGTH [OPTION...]: the pieces of SIZE bytes, asked with OPTIONs,
# are PIECES consecutive ranges over START to START+LENGTH.
cutsWell() {
    local size=$1 pieces=$2 start=$3 total=$4
    shift 4
    head -c "$size" /dev/zero >"$tmp/zeros.bin"
    "$scanHosts" -S : --remote-scan "$tmp/ranges" "$@" "$tmp/zeros.bin" |
        awk -F: -v pieces="$pieces" -v start="$start" -v total="$total" '
            { if ($1 != start + sum) bad = 1; sum += $2; n++
              if (n == 1 || $2 < min) min = $2; if ($2 > max) max = $2 }
            END { exit !(!bad && n == pieces && sum == total && max - min <= 1 && (min > 0 || total == 0)) }'
}
check "262147 bytes in 7 pieces" cutsWell 262147 7 0 262147 -P 7
check "a host named twice is one host" cutsWell 10 2 0 10 -S :,: -P 2
check "3 bytes in at most 3 pieces, not 8" cutsWell 3 3 0 3 -P 8
check "an empty source in one piece" cutsWell 0 1 0 0 -P 4
check "a range in 4 pieces" cutsWell 1000 4 101 799 -P 4 --range 101:799
check "a range past the end, cut at the end" cutsWell 1000 3 900 100 -P 3 --range 900:5000
check "a range from past the end is empty" cutsWell 1000 1 1000 0 -P 3 --range 2000:10

# What no piece can do is refused before any host is asked: status 2 and one line saying why.
for refused in "--limit=1" "-r" "--range=5" "--bogus"; do
    status=0
    "$scanHosts" "${local[@]}" "$refused" "$source" >/dev/null 2>"$tmp/refused.err" || status=$?
    check "$refused is refused as a usage error" test "$status" -eq 2 -a "$(wc -l <"$tmp/refused.err")" -eq 2
done
status=0
"$scanHosts" "${local[@]}" "$tmp/missing.bin" >/dev/null 2>"$tmp/missing.err" || status=$?
check "a source that is not here fails and says so" \
    grep -q "missing.bin: not on this machine; give its length with --size" "$tmp/missing.err"
check "... with status 1" test "$status" -eq 1

[ "$failures" -eq 0 ]
