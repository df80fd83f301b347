#!/usr/bin/python3
# Concatenates this machine's ELF executables and libraries (regular files under the given folders,
# in sorted path order) into one file of exactly SIZE bytes, repeating the list if it is too short;
# the paths used go to OUT.files. Usage: concat_elf.py OUT SIZE FOLDER...
import os
import sys

ELF_MAGIC = b"\x7fELF"
CHUNK = 1 << 20


def elf_files(folders):
    paths = []
    for top in folders:
        for folder, dirs, files in os.walk(top):
            for name in files:
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                try:
                    with open(path, "rb") as f:
                        if f.read(4) == ELF_MAGIC:
                            paths.append(path)
                except OSError:
                    pass
    return sorted(paths)


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: concat_elf.py OUT SIZE FOLDER...")
    out_path, size, folders = argv[0], int(argv[1]), argv[2:]
    paths = elf_files(folders)
    if not paths:
        sys.exit("no ELF files found")
    written = 0
    with open(out_path, "wb") as out, open(out_path + ".files", "w") as listing:
        while written < size:
            for path in paths:
                with open(path, "rb") as f:
                    listing.write(path + "\n")
                    while written < size:
                        block = f.read(min(CHUNK, size - written))
                        if not block:
                            break
                        out.write(block)
                        written += len(block)
                if written >= size:
                    break


if __name__ == "__main__":
    main(sys.argv[1:])
