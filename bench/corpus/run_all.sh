#!/usr/bin/env bash
# Runs the whole measurement: builds the corpus and the noise files when missing, then scores both
# methods on the executables (with and without resources), the file method on the bitmaps made
# into BMP files, and counts the hits in the noise.
# Usage: run_all.sh [--plain] [SCAN_BIN] [DATA_DIR]   (prints markdown; details go to DATA/details/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plain=()
if [ "${1:-}" = --plain ]; then
  plain=(--plain)
  shift
fi
scan=${1:-$here/../../build/cli/imsift-scan}
data=${2:-/work/corpus-data}

[ -s "$data/truth-all.tsv" ] || bash "$here/make_corpus.sh" "$data" >&2
bash "$here/make_noise.sh" "$data" >&2
[ -s "$data/truth-bmp-files.tsv" ] || /usr/bin/python3 "$here/make_bmp_files.py" "$data" >&2

echo "## Executables with resources"
echo
/usr/bin/python3 "$here/score.py" "${plain[@]}" --scan "$scan" --corpus "$data/exe" \
  --truth "$data/truth-all.tsv" --details "$data/details"
echo "## Executables without resources (every hit is false)"
echo
/usr/bin/python3 "$here/score.py" "${plain[@]}" --scan "$scan" --corpus "$data/exe-nores" \
  --truth "$data/truth-all.tsv" --details "$data/details-nores"
echo "## The bitmap resources made into BMP files (file method)"
echo
/usr/bin/python3 "$here/score.py" "${plain[@]}" --scan "$scan" --corpus "$data/bmp-files" \
  --truth "$data/truth-bmp-files.tsv" --method file --details "$data/details-bmp-files"
echo "## Noise"
echo
bash "$here/score_noise.sh" "${plain[@]}" "$scan" "$data"
