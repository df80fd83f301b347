#!/usr/bin/env bash
# Builds the corpus of real Windows executables: installs the Debian packages named in packages.txt
# and copies their PE files that have a resource table to DATA/exe/PACKAGE/PATH, then writes the
# ground truth (DATA/truth.tsv) from those resource tables; the PE files without resources go to
# DATA/exe-nores/. Usage: make_corpus.sh [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-/work/corpus-data}
packages=$(grep -v '^#' "$here/packages.txt" | grep -v '^[[:space:]]*$')

# Another apt-get may hold the lock for a moment: wait for it rather than fail.
install_packages() {
  local try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    # shellcheck disable=SC2086
    if DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages; then
      return 0
    fi
    echo "apt-get failed (try $try), retrying in 15 s" >&2
    sleep 15
  done
  return 1
}

missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  install_packages
fi

list_files() {
  local p
  for p in $packages; do
    dpkg -L "$p" | sed "s|^|$p\t|"
  done
}
rm -rf "$data/exe" "$data/exe-nores"
mkdir -p "$data/exe" "$data/exe-nores"
list_files | /usr/bin/python3 "$here/collect_pe.py" "$data/exe" | tee "$data/corpus-summary.tsv"
# The same packages' PE files without resources: more real code in which every hit is false.
list_files | /usr/bin/python3 "$here/collect_pe.py" --without-resources "$data/exe-nores" |
  tee "$data/corpus-nores-summary.tsv"

/usr/bin/python3 "$here/ground_truth.py" "$data/exe" >"$data/truth.tsv"
/usr/bin/python3 "$here/ground_truth.py" --all "$data/exe" >"$data/truth-all.tsv"
awk -F'\t' 'NR > 1 { n[$4 " " $5]++ } END { for (k in n) print k "\t" n[k] }' "$data/truth.tsv" | sort
