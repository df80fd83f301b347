#!/usr/bin/env bash
# Counts imsift-scan's hits in the 1 GiB noise files of make_noise.sh, for both methods; every hit
# there is a false one, except a real picture that a Linux program carries (the PNG hits are
# counted apart, to be looked at). The hits themselves are kept in DATA/noise-hits/. --plain scores
# the plain search instead. Usage: score_noise.sh [--plain] [SCAN_BIN] [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
validate=--validate
tag=validate
if [ "${1:-}" = --plain ]; then
  validate=""
  tag=plain
  shift
fi
scan=${1:-$here/../../build/cli/imsift-scan}
data=${2:-/work/corpus-data}
mkdir -p "$data/noise-hits"

echo "| data (1 GiB) | method | hits ($tag) | of them PNG |"
echo "| --- | --- | ---: | ---: |"
for name in random-1g linux-bins-1g; do
  for method in info file; do
    out=$data/noise-hits/$name-$method-$tag.tsv
    # shellcheck disable=SC2086
    "$scan" --quiet --jobs 4 $validate --method "$method" "$data/$name.bin" >"$out"
    echo "| $name | $method | $(grep -c . "$out" || true) | $(awk -F'\t' '$7 == "png"' "$out" | grep -c . || true) |"
  done
done
