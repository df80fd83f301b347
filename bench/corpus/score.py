#!/usr/bin/python3
# Scores imsift-scan's searches on the corpus against the ground truth from the resource tables:
# per kind, the BMP-coded resources (and, for the validated information search, the PNG-coded ones)
# found at their exact offset, with the right extent and kind, and the false hits; prints markdown
# tables and writes the misses and false hits to --details DIR.
# Usage: score.py --scan BIN --corpus DIR --truth truth-all.tsv [--method info|file ...] [--plain]
#                 [--listings DIR] [--details DIR] [--jobs N]
import argparse
import concurrent.futures
import os
import subprocess
import sys

import listing

KINDS = ["bitmap", "icon", "cursor"]
LISTED_KIND = {"bitmap": "bitmap", "icon": "icon", "cursor": "icon"}
# What a PNG-coded resource of any kind is listed as.
LISTED_PNG = "png"
# A program's icon and cursor groups are listed at their directory, the data of an RT_GROUP_ICON
# (14) or RT_GROUP_CURSOR (12) resource, its whole extent; icon and cursor files kept inside a
# file are listed whole wherever they lie, and no resource table names them.
GROUP_KINDS = {"icon-group": "14", "cursor-group": "12"}
FILE_KINDS = ["icon-file", "cursor-file"]


def searches_png(method, plain):
    """Whether the search scored looks for PNG pictures: only the validated information search does."""
    return method == "info" and not plain


def read_truth(path):
    """Returns {file: [row dict]} for every row of a ground_truth.py table."""
    truth = {}
    with open(path) as f:
        columns = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            if row["offset"] == "-":
                continue
            row["offset"], row["extent"] = int(row["offset"]), int(row["extent"])
            truth.setdefault(row["file"], []).append(row)
    return truth


def corpus_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found.append(os.path.relpath(path, root))
    return found


def scan_one(args, method, rel):
    """Returns the listing text of one file, from a saved listing or by running the scanner."""
    saved = os.path.join(args.listings, method, rel + ".tsv") if args.listings else None
    if saved and os.path.exists(saved):
        with open(saved) as f:
            return f.read()
    # One thread per scan: --jobs scans run side by side.
    command = [args.scan, "--quiet", "--jobs", "1"] + ([] if args.plain else ["--validate"]) + \
        ["--method", method, os.path.join(args.corpus, rel)]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} exited {done.returncode}: {done.stderr.strip()}")
    if saved:
        os.makedirs(os.path.dirname(saved), exist_ok=True)
        with open(saved, "w") as f:
            f.write(done.stdout)
    return done.stdout


class Tally:
    def __init__(self):
        self.resources = dict.fromkeys(KINDS, 0)
        self.png = dict.fromkeys(KINDS, 0)
        self.other_coding = dict.fromkeys(KINDS, 0)
        self.found = dict.fromkeys(KINDS, 0)
        self.extent_right = dict.fromkeys(KINDS, 0)
        self.kind_right = dict.fromkeys(KINDS, 0)
        self.png_found = dict.fromkeys(KINDS, 0)
        self.png_extent_right = dict.fromkeys(KINDS, 0)
        self.png_kind_right = dict.fromkeys(KINDS, 0)
        self.groups = dict.fromkeys(GROUP_KINDS, 0)
        self.groups_found = dict.fromkeys(GROUP_KINDS, 0)
        self.groups_extent_right = dict.fromkeys(GROUP_KINDS, 0)
        self.groups_false = dict.fromkeys(GROUP_KINDS, 0)
        self.icon_files = {}      # (listed kind, where) -> count
        self.false = {}           # listed kind -> count
        self.false_in_other = 0   # false hits inside a resource of another type
        self.bytes = 0
        self.files = 0
        self.misses = []
        self.false_hits = []


def where_in(rows, offset):
    """Which resource of rows holds offset, in words."""
    inside = next((r for r in rows if r["offset"] <= offset < r["offset"] + r["extent"]), None)
    return f"inside type {inside['type']} resource {inside['name']}" if inside else "outside resources"


def match_groups(tally, rel, rows, hits):
    """The group rows against the table's group resources (the --all ground truth holds them), and
    the icon files kept inside, which no table names: neither is a false picture hit."""
    for kind, type_id in GROUP_KINDS.items():
        directories = {r["offset"]: r for r in rows if r["kind"] == "other" and r["type"] == type_id}
        tally.groups[kind] += len(directories)
        listed = set()
        for hit in (h for h in hits if h.kind == kind):
            directory = directories.get(hit.offset)
            if directory is None or hit.offset in listed:
                tally.groups_false[kind] += 1
                tally.false_hits.append([rel, hit.offset, hit.extent, kind, hit.header, where_in(rows, hit.offset)])
                continue
            listed.add(hit.offset)
            tally.groups_found[kind] += 1
            right = hit.extent == directory["extent"]
            tally.groups_extent_right[kind] += right
            if not right:
                tally.misses.append([rel, hit.offset, directory["extent"], kind, "-", "-", "-", "-",
                                     f"listed extent {hit.extent}"])
        for offset, directory in directories.items():
            if offset not in listed:
                # Left out when a member is missing or damaged, as the scan tells on standard error.
                tally.misses.append([rel, offset, directory["extent"], kind, "-", "-", "-", "-", "not listed"])
    for hit in (h for h in hits if h.kind in FILE_KINDS):
        key = (hit.kind, "inside a resource" if where_in(rows, hit.offset) != "outside resources"
               else "outside resources")
        tally.icon_files[key] = tally.icon_files.get(key, 0) + 1


def match_file(tally, method, rel, rows, hits, size, png_searched=False):
    """Adds one file's comparison to tally."""
    tally.files += 1
    tally.bytes += size
    match_groups(tally, rel, rows, hits)
    hits = [h for h in hits if h.kind not in GROUP_KINDS and h.kind not in FILE_KINDS]
    pictures = [r for r in rows if r["kind"] in KINDS]
    others = [r for r in rows if r["kind"] not in KINDS]
    for r in pictures:
        if r["coding"] == "bmp":
            tally.resources[r["kind"]] += 1
        elif r["coding"] == "png":
            tally.png[r["kind"]] += 1
        else:
            tally.other_coding[r["kind"]] += 1
    bmp = [r for r in pictures if r["coding"] == "bmp"]
    targets = bmp + ([r for r in pictures if r["coding"] == "png"] if png_searched else [])
    by_offset = {r["offset"]: r for r in targets}
    credited = set()
    wrong_extent = {}  # resource offset -> the extent listed for it
    seen = set()
    for hit in hits:
        if hit.offset in seen:
            continue
        seen.add(hit.offset)
        if method == "file":
            holder = next((r for r in bmp if r["offset"] <= hit.offset < r["offset"] + r["extent"]), None)
            right = holder is not None and (hit.extent is None or
                                            hit.offset + hit.extent <= holder["offset"] + holder["extent"])
        else:
            holder = by_offset.get(hit.offset)
            right = holder is not None and hit.extent == holder["extent"]
        if holder is None:
            listed = hit.kind or "-"
            tally.false[listed] = tally.false.get(listed, 0) + 1
            inside = next((r for r in others + pictures
                           if r["offset"] <= hit.offset < r["offset"] + r["extent"]), None)
            if inside is not None and inside["kind"] == "other":
                tally.false_in_other += 1
            where = f"inside type {inside['type']} resource {inside['name']}" if inside else "outside resources"
            tally.false_hits.append([rel, hit.offset, hit.extent, listed, hit.header, where])
            continue
        key = holder["offset"]
        if key in credited:
            continue
        credited.add(key)
        kind = holder["kind"]
        if holder["coding"] == "png":
            tally.png_found[kind] += 1
            tally.png_extent_right[kind] += right
            tally.png_kind_right[kind] += hit.kind == LISTED_PNG
        else:
            tally.found[kind] += 1
            tally.extent_right[kind] += right
            tally.kind_right[kind] += hit.kind is None or hit.kind == LISTED_KIND[kind] or method == "file"
        if not right:
            wrong_extent[key] = hit.extent
    for r in targets:
        if r["offset"] not in credited or r["offset"] in wrong_extent:
            why = f"listed extent {wrong_extent[r['offset']]}" if r["offset"] in credited else "not found"
            coded = r["kind"] + ("-png" if r["coding"] == "png" else "")
            tally.misses.append([rel, r["offset"], r["extent"], coded, r["header"], r["width"],
                                 r["height"], r["bitcount"], why])


def png_table(tally):
    """The PNG-coded resources found by the validated information search, and its false PNG hits."""
    lines = ["", "| kind | PNG-coded resources | found at offset | extent right | listed as png | false hits |",
             "| --- | ---: | ---: | ---: | ---: | ---: |"]
    for kind in KINDS:
        if tally.png[kind] == 0:
            continue
        lines.append(f"| {kind} | {tally.png[kind]} | {tally.png_found[kind]} | {tally.png_extent_right[kind]} | "
                     f"{tally.png_kind_right[kind]} | - |")
    lines.append(f"| **total** | {sum(tally.png.values())} | {sum(tally.png_found.values())} | "
                 f"{sum(tally.png_extent_right.values())} | {sum(tally.png_kind_right.values())} | "
                 f"{tally.false.get(LISTED_PNG, 0)} |")
    return lines


def group_table(tally):
    """The program's groups, listed at their directories, and the icon files kept inside files."""
    lines = ["", "| kind | group resources | listed at offset | extent right | false hits |",
             "| --- | ---: | ---: | ---: | ---: |"]
    for kind in GROUP_KINDS:
        lines.append(f"| {kind} | {tally.groups[kind]} | {tally.groups_found[kind]} | "
                     f"{tally.groups_extent_right[kind]} | {tally.groups_false[kind]} |")
    files = ", ".join(f"{count} {kind} {where}" for (kind, where), count in sorted(tally.icon_files.items()))
    lines += ["", f"Icon and cursor files kept inside files (no table names them, not counted as false hits): "
              f"{files or 'none'}."]
    return lines


def table(tally, method, plain):
    mib = tally.bytes / 2**20
    png = searches_png(method, plain)
    lines = [f"Method `{method}`{' (plain, no --validate)' if plain else ' --validate'}: "
             f"{tally.files} files, {mib:.1f} MiB.", "",
             f"| kind | BMP-coded resources | {'holding a hit' if method == 'file' else 'found at offset'} "
             f"| extent right | kind right | false hits (listed as) | {'PNG-coded' if png else 'PNG (not searched)'} |",
             "| --- | ---: | ---: | ---: | ---: | ---: | ---: |"]
    listed_false = dict(tally.false)
    # False PNG hits are counted in the PNG table.
    if png:
        listed_false.pop(LISTED_PNG, None)
    for kind in KINDS:
        false = "-" if kind == "cursor" else listed_false.pop(kind, 0)
        lines.append(f"| {kind} | {tally.resources[kind]} | {tally.found[kind]} | "
                     f"{'-' if plain else tally.extent_right[kind]} | {'-' if plain else tally.kind_right[kind]} | "
                     f"{false} | {tally.png[kind]} |")
    for listed, count in sorted(listed_false.items()):
        lines.append(f"| {listed} | - | - | - | - | {count} | - |")
    total_false = sum(tally.false.values())
    bmp_false = total_false - (tally.false.get(LISTED_PNG, 0) if png else 0)
    lines.append(f"| **total** | {sum(tally.resources.values())} | {sum(tally.found.values())} | "
                 f"{'-' if plain else sum(tally.extent_right.values())} | "
                 f"{'-' if plain else sum(tally.kind_right.values())} | {bmp_false} | {sum(tally.png.values())} |")
    if png:
        lines += png_table(tally)
        lines += group_table(tally)
    total_false += sum(tally.groups_false.values())
    lines += ["", f"False hits per MiB: {total_false / mib if mib else 0:.4f} "
              f"({tally.false_in_other} of them inside resources of other types)."]
    other = sum(tally.other_coding.values())
    if other:
        lines.append(f"Resources neither BMP- nor PNG-coded: {other}.")
    return "\n".join(lines)


def write_details(tally, folder, method, plain):
    os.makedirs(folder, exist_ok=True)
    tag = method + ("-plain" if plain else "")
    with open(os.path.join(folder, f"misses-{tag}.tsv"), "w") as f:
        f.write("file\toffset\textent\tkind\theader\twidth\theight\tbitcount\twhy\n")
        for row in tally.misses:
            f.write("\t".join(str(v) for v in row) + "\n")
    with open(os.path.join(folder, f"false-{tag}.tsv"), "w") as f:
        f.write("file\toffset\textent\tlisted\theader\twhere\n")
        for row in tally.false_hits:
            f.write("\t".join(str(v) for v in row) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Scores imsift-scan against the resource tables.")
    parser.add_argument("--scan", default="build/cli/imsift-scan")
    parser.add_argument("--corpus", default="/work/corpus-data/exe")
    parser.add_argument("--truth", default="/work/corpus-data/truth-all.tsv")
    parser.add_argument("--method", action="append", choices=["info", "file"])
    parser.add_argument("--plain", action="store_true", help="score the plain search (no --validate)")
    parser.add_argument("--listings", help="keep or reuse the scanner's listings here")
    parser.add_argument("--details", help="write the misses and false hits here")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    truth = read_truth(args.truth)
    files = corpus_files(args.corpus)
    for method in args.method or ["info", "file"]:
        tally = Tally()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            outputs = pool.map(lambda rel: scan_one(args, method, rel), files)
            for rel, text in zip(files, outputs):
                size = os.path.getsize(os.path.join(args.corpus, rel))
                match_file(tally, method, rel, truth.get(rel, []), listing.parse(text, not args.plain), size,
                           searches_png(method, args.plain))
        print(table(tally, method, args.plain))
        print()
        if args.details:
            write_details(tally, args.details, method, args.plain)


if __name__ == "__main__":
    sys.exit(main())
