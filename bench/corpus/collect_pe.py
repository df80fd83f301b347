#!/usr/bin/python3
# Copies the PE files that carry a resource table into the corpus folder, as DEST/PACKAGE/PATH,
# from lines "PACKAGE<TAB>PATH" on standard input (other files are skipped), and prints a summary.
# With --without-resources it copies the PE files that have none instead (where every hit is false).
# Usage: ... | collect_pe.py [--without-resources] DEST
import os
import shutil
import sys

import pe_resources


def main(argv):
    wanted = "--without-resources" not in argv
    argv = [a for a in argv if a != "--without-resources"]
    if len(argv) != 1:
        sys.exit("usage: collect_pe.py [--without-resources] DEST <package-path-lines")
    dest = argv[0]
    count = total = 0
    per_package = {}
    for line in sys.stdin:
        package, _, path = line.rstrip("\n").partition("\t")
        if not path or os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            if f.read(2) != b"MZ":
                continue
            f.seek(0)
            data = f.read()
        if not pe_resources.is_pe(data) or pe_resources.has_resources(data) != wanted:
            continue
        target = os.path.join(dest, package, path.lstrip("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)
        count += 1
        total += len(data)
        per_package[package] = per_package.get(package, 0) + 1
    for package in sorted(per_package):
        print(f"{package}\t{per_package[package]}")
    print(f"total\t{count} files\t{total / 2**20:.1f} MiB")


if __name__ == "__main__":
    main(sys.argv[1:])
