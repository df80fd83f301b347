// What imsift-scan says about itself: the --help text, the --version line and the hint after a
// usage error.
#pragma once

namespace cli {

inline constexpr const char* kTryHelp = "Try 'imsift-scan --help'\n";

inline constexpr const char* kHelp =
    "usage: imsift-scan [OPTION]... FILE...\n"
    "Finds the BMP images stored inside each FILE and lists one line per image on standard\n"
    "output, tab-separated, in the order they lie in the file:\n"
    "  position size width height bitcount\n"
    "position is where the image's header starts, counting the first byte as 1; size is the\n"
    "size its header gives (bfSize, or biSizeImage for a bitmap without a file header);\n"
    "width, height and bitcount come from its information header. All are decimal numbers.\n"
    "With --validate the columns are\n"
    "  offset size width height bitcount extent kind header\n"
    "offset is the 0-based byte offset of the header (as dd and hexdump count); extent the\n"
    "bytes of FILE the image takes from its offset; kind is file (a BMP file with its file\n"
    "header), bitmap (an information header alone) or icon; header is biSize (12, 40, 52, 56,\n"
    "64, 108 or 124). With --out, one more column names the file the image was saved as.\n"
    "With more than one FILE, or a folder, each line starts with the FILE's name and a tab.\n"
    "\n"
    "  -m, --method=file     look for 14-byte BMP file headers \"BM\" (the default)\n"
    "  -m, --method=info     look for bitmap information headers, as programs keep bitmaps\n"
    "      --validate        accept only headers that pass the full header rule: exact\n"
    "                        extents, icons at their real size; adds the columns above\n"
    "  -o, --out=DIR         also save each image in DIR (made if missing) as\n"
    "                        \"FILE BMP01.bmp\", \"FILE BMP02.bmp\", ...; an existing file is\n"
    "                        never replaced: the next free number is taken\n"
    "      --json            one JSON object per line instead: source, offset, position,\n"
    "                        size, width, height, bitcount, extent, kind, header, and saved\n"
    "                        with --out\n"
    "  -r, --recursive       scan the regular files in each folder named, and in its folders;\n"
    "                        symbolic links inside are not followed\n"
    "  -j, --jobs=N          scan with N threads (default: one per processor); a large FILE\n"
    "                        is split into parts; the output is the same for any N\n"
    "      --limit=N         list (and save) at most the first N images of each FILE\n"
    "      --range=OFFSET:LENGTH  test only headers whose 0-based offset lies in\n"
    "                        [OFFSET, OFFSET+LENGTH); images may reach past it. Consecutive\n"
    "                        ranges together list exactly what the whole FILE lists\n"
    "  -q, --quiet           draw no progress bar (one is drawn on standard error when it is\n"
    "                        a terminal)\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every FILE was scanned (with or without images), 1 when a FILE could\n"
    "not be read, an image could not be saved or the output could not be written (each told\n"
    "on one line of standard error; the other FILEs are still scanned after a FILE fails),\n"
    "2 on a usage error.\n";

}  // namespace cli
