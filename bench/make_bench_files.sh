#!/usr/bin/env bash
# Makes the benchmark sources once in WORK_DIR: random.bin (random bytes), binaries.bin (this
# machine's executables and libraries, concatenated in a fixed order, repeated if too few) and,
# when CORPUS_DIR is given (the exe folder bench/corpus/make_corpus.sh makes), windows.bin (its
# Windows executables, concatenated in sorted order and repeated), SIZE bytes each.
# Usage: bench/make_bench_files.sh WORK_DIR SIZE [CORPUS_DIR]
set -euo pipefail
work=$1
size=$2
corpus=${3:-}
mkdir -p "$work"
if [ "$(stat -c %s "$work/random.bin" 2>/dev/null || echo 0)" -ne "$size" ]; then
  head -c "$size" /dev/urandom >"$work/random.bin"
fi
# Concatenates the files under the folders given, in sorted order, repeated, into FILE of SIZE bytes.
concatenate() {
  local out=$1
  shift
  if [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -eq "$size" ]; then return 0; fi
  rm -f "$out"
  while [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -lt "$size" ]; do
    find "$@" -type f -size +4k 2>/dev/null | LC_ALL=C sort | xargs cat 2>/dev/null |
      head -c "$size" >>"$out" || true
  done
  truncate -s "$size" "$out"
}
concatenate "$work/binaries.bin" /usr/bin /usr/lib
if [ -n "$corpus" ]; then concatenate "$work/windows.bin" "$corpus"; fi
