#!/bin/sh
# Renders the hand-drawn SVG icons into the PNG sizes the windows use (16, 32, 48 px) and, for the
# desktop's icon, the larger sizes launchers and software centres show (64, 128, 256 px). Run it
# after changing an SVG; the PNGs are kept in the repository so that a build needs no renderer.
# Needs ImageMagick and librsvg2-bin (rsvg-convert, which draws the large sizes from the vectors).
set -eu
cd "$(dirname "$0")"
for svg in imsift.svg imsift-viewer.svg imsift-about.svg; do
    name=${svg%.svg}
    for size in 16 32 48; do
        convert -background none -density 384 "$svg" -resize "${size}x${size}" "PNG32:${name}-${size}.png"
    done
done
for size in 64 128 256; do
    rsvg-convert -w "$size" -h "$size" imsift.svg -o "imsift-${size}.png"
done
