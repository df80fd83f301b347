#!/usr/bin/python3
# Lists the bitmap, icon and cursor resources of every PE file under a corpus folder, from the files'
# own resource tables: where each picture's DIB starts, how many bytes it takes, and how it is coded.
# Usage: ground_truth.py [--all] CORPUS_DIR >truth.tsv   (--all adds the other resource types' extents)
import os
import struct
import sys

import pe_resources

KINDS = {pe_resources.RT_BITMAP: "bitmap", pe_resources.RT_ICON: "icon", pe_resources.RT_CURSOR: "cursor"}
DIB_HEADER_SIZES = {12, 40, 52, 56, 64, 108, 124}
CURSOR_HOTSPOT_BYTES = 4
COLUMNS = ["file", "offset", "extent", "kind", "coding", "header", "width", "height", "bitcount",
           "type", "name", "lang"]


def corpus_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                yield path


def describe(data, offset, extent):
    """Returns (coding, header, width, height, bitcount) of the picture at offset."""
    if offset is None or extent <= 0 or offset + min(extent, 16) > len(data):
        return "outside", "-", "-", "-", "-"
    if data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n":
        return "png", "-", "-", "-", "-"
    if offset + 16 > len(data):
        return "other", "-", "-", "-", "-"
    header = struct.unpack_from("<I", data, offset)[0]
    if header not in DIB_HEADER_SIZES:
        return "other", header, "-", "-", "-"
    if header == 12:
        width, height, _, bitcount = struct.unpack_from("<HHHH", data, offset + 4)
    else:
        width, height, _, bitcount = struct.unpack_from("<iiHH", data, offset + 4)
    return "bmp", header, width, height, bitcount


def rows(path, data, with_other):
    for res in pe_resources.resources(data):
        kind = KINDS.get(res.type_id)
        if kind is None and not with_other:
            continue
        offset, extent = res.offset, res.size
        if kind == "cursor" and offset is not None:
            offset, extent = offset + CURSOR_HOTSPOT_BYTES, extent - CURSOR_HOTSPOT_BYTES
        if kind is None:
            coding, header, width, height, bitcount = "-", "-", "-", "-", "-"
            kind = "other"
        else:
            coding, header, width, height, bitcount = describe(data, offset, extent)
        yield [path, "-" if offset is None else offset, extent, kind, coding, header, width, height,
               bitcount, res.type_id, res.name, res.lang]


def main(argv):
    with_other = "--all" in argv
    args = [a for a in argv if a != "--all"]
    if len(args) != 1:
        sys.exit("usage: ground_truth.py [--all] CORPUS_DIR")
    root = args[0]
    out = sys.stdout
    out.write("\t".join(COLUMNS) + "\n")
    for path in corpus_files(root):
        with open(path, "rb") as f:
            data = f.read()
        for row in rows(os.path.relpath(path, root), data, with_other):
            out.write("\t".join(str(v).replace("\t", " ").replace("\n", " ") for v in row) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
