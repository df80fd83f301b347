#!/usr/bin/env bash
# Writes the two 1 GiB files in which every hit is a false one: seeded pseudo-random bytes
# (AES-256-CTR over zeros, so the same bytes each time) and this machine's ELF binaries and libraries
# under /usr/bin and /usr/lib, concatenated in sorted order. Usage: make_noise.sh [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-/work/corpus-data}
size=$((1 << 30))
mkdir -p "$data"

if [ "$(stat -c %s "$data/random-1g.bin" 2>/dev/null || echo 0)" != "$size" ]; then
  head -c "$size" /dev/zero |
    openssl enc -aes-256-ctr -nosalt -pass pass:imsift-noise -pbkdf2 2>/dev/null |
    head -c "$size" >"$data/random-1g.bin"
fi
if [ "$(stat -c %s "$data/linux-bins-1g.bin" 2>/dev/null || echo 0)" != "$size" ]; then
  LC_ALL=C /usr/bin/python3 "$here/concat_elf.py" "$data/linux-bins-1g.bin" "$size" /usr/bin /usr/lib
fi
ls -l "$data/random-1g.bin" "$data/linux-bins-1g.bin"
sha256sum "$data/random-1g.bin" "$data/linux-bins-1g.bin" | tee "$data/noise.sha256"
