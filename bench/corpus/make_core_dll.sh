#!/usr/bin/env bash
# Builds real program files whose bitmap resources carry the 12-byte core header, with the tools
# that make them: netpbm's ppmtobmp -os2 writes the bitmaps, binutils' windres compiles them into
# resources and ld links a DLL of them (PE32+ and PE32), as a resource compiler stores any bitmap.
# Writes DATA/core/*.dll and DATA/truth-core.tsv. Usage: make_core_dll.sh [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-/work/corpus-data}
packages="netpbm binutils-mingw-w64-x86-64 binutils-mingw-w64-i686"
missing=""
for p in $packages; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
# shellcheck disable=SC2086
[ -z "$missing" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$data/core"
# A picture of every bit count the core header has, odd sizes and 1 x 1 among them.
/usr/bin/python3 - "$work" <<'PY'
import sys
out = sys.argv[1]
for name, (w, h) in {"a": (13, 7), "b": (1, 1), "c": (33, 20), "d": (64, 48)}.items():
    pixels = bytearray()
    for y in range(h):
        for x in range(w):
            pixels += bytes([(x * 19) % 256, (y * 37) % 256, ((x + y) * 11) % 256])
    open(f"{out}/{name}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + pixels)
PY
n=0
: >"$work/r.rc"
for p in a b c d; do
  for bpp in 1 4 8 24; do
    n=$((n + 1))
    if [ "$bpp" = 1 ]; then
      ppmtopgm "$work/$p.ppm" | pgmtopbm -threshold | ppmtobmp -os2 >"$work/$p$bpp.bmp" 2>/dev/null
    elif [ "$bpp" = 24 ]; then
      ppmtobmp -os2 -bpp 24 "$work/$p.ppm" >"$work/$p$bpp.bmp" 2>/dev/null
    else
      pnmquant $((1 << bpp)) "$work/$p.ppm" 2>/dev/null | ppmtobmp -os2 -bpp "$bpp" >"$work/$p$bpp.bmp" 2>/dev/null
    fi
    echo "$n BITMAP \"$work/$p$bpp.bmp\"" >>"$work/r.rc"
  done
done
x86_64-w64-mingw32-windres --preprocessor=cat "$work/r.rc" -O coff -o "$work/r64.o"
x86_64-w64-mingw32-ld -shared -e 0 -o "$data/core/core64.dll" "$work/r64.o"
i686-w64-mingw32-windres --preprocessor=cat "$work/r.rc" -O coff -o "$work/r32.o"
i686-w64-mingw32-ld -shared -e 0 -o "$data/core/core32.dll" "$work/r32.o"
/usr/bin/python3 "$here/ground_truth.py" --all "$data/core" >"$data/truth-core.tsv"
awk -F'\t' 'NR > 1 { n[$4 " header " $6]++ } END { for (k in n) print k "\t" n[k] }' "$data/truth-core.tsv"
