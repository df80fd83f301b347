#!/usr/bin/python3
# Turns the corpus's BMP-coded bitmap resources into BMP files (a file header put before each) and
# strings them into one blob with seeded filler between, with its own ground truth, so that the
# file method is measured on real pictures too: DATA/bmp-files/bitmaps-as-files.bin and
# DATA/truth-bmp-files.tsv. Usage: make_bmp_files.py DATA_DIR
import os
import random
import struct
import sys

FILE_HEADER_BYTES = 14
BI_BITFIELDS, BI_ALPHABITFIELDS = 3, 6
CORE_HEADER = 12
INFO_HEADER = 40


def palette_bytes(dib):
    size = struct.unpack_from("<I", dib, 0)[0]
    if size == CORE_HEADER:
        bitcount = struct.unpack_from("<H", dib, 10)[0]
        return (1 << bitcount) * 3 if bitcount <= 8 else 0
    bitcount, compression = struct.unpack_from("<HI", dib, 14)
    used = struct.unpack_from("<I", dib, 32)[0]
    colours = used if used else (1 << bitcount if bitcount <= 8 else 0)
    masks = 0
    if size == INFO_HEADER and compression == BI_BITFIELDS:
        masks = 12
    elif size == INFO_HEADER and compression == BI_ALPHABITFIELDS:
        masks = 16
    return masks + colours * 4


def as_file(dib):
    header_size = struct.unpack_from("<I", dib, 0)[0]
    off_bits = FILE_HEADER_BYTES + header_size + palette_bytes(dib)
    return b"BM" + struct.pack("<IHHI", FILE_HEADER_BYTES + len(dib), 0, 0, off_bits) + dib


def main(argv):
    if len(argv) != 1:
        sys.exit("usage: make_bmp_files.py DATA_DIR")
    data = argv[0]
    filler = random.Random(20261220)
    os.makedirs(os.path.join(data, "bmp-files"), exist_ok=True)
    blob_path = os.path.join(data, "bmp-files", "bitmaps-as-files.bin")
    truth_path = os.path.join(data, "truth-bmp-files.tsv")
    count = 0
    with open(os.path.join(data, "truth.tsv")) as truth, open(blob_path, "wb") as blob, \
            open(truth_path, "w") as out:
        columns = truth.readline().rstrip("\n").split("\t")
        out.write("\t".join(columns) + "\n")
        cached_name, cached = None, b""
        for line in truth:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            if row["kind"] != "bitmap" or row["coding"] != "bmp":
                continue
            if row["file"] != cached_name:
                with open(os.path.join(data, "exe", row["file"]), "rb") as f:
                    cached_name, cached = row["file"], f.read()
            offset, extent = int(row["offset"]), int(row["extent"])
            blob.write(filler.randbytes(filler.randrange(0, 4096)))
            start = blob.tell()
            blob.write(as_file(cached[offset:offset + extent]))
            row.update(file="bitmaps-as-files.bin", offset=start, extent=FILE_HEADER_BYTES + extent)
            out.write("\t".join(str(row[c]) for c in columns) + "\n")
            count += 1
        blob.write(filler.randbytes(filler.randrange(0, 4096)))
    print(f"{count} bitmaps as BMP files in {blob_path} ({os.path.getsize(blob_path) / 2**20:.1f} MiB)")


if __name__ == "__main__":
    main(sys.argv[1:])
