#!/bin/sh
# Renders the hand-drawn SVG icons into the PNG sizes the desktop and the windows use (16, 32, 48 px).
# Run it after changing an SVG; the PNGs are kept in the repository so that a build needs no renderer.
set -eu
cd "$(dirname "$0")"
for svg in imsift.svg imsift-viewer.svg imsift-about.svg; do
    name=${svg%.svg}
    for size in 16 32 48; do
        convert -background none -density 384 "$svg" -resize "${size}x${size}" "PNG32:${name}-${size}.png"
    done
done
