// What imsift-scan says about itself: the --help text, the --version line and the hint after a
// usage error.
#pragma once

namespace cli {

// The text carries its own newline, so it suits a plain write to a stream. Console::message would
// put "imsift-scan: " in front and add a second newline, leaving an empty line after the hint.
// Being inline, the constant is one object shared by the source files that include this header,
// not a copy in each. The quotes around the command are part of the text, and the command inside
// them has to stay an option that prints kHelp.
inline constexpr const char* kTryHelp = "Try 'imsift-scan --help'\n";

// The compiler joins these pieces into one string, so each needs its own \n and must fit 80
// columns. Numbers to keep true: a header at the very first byte has position 1 but, with
// --validate, offset 0; a PNG of depth 8 with 3 channels has bitcount 24; ranges 0:100 and 100:100
// give a header at offset 100 to the second alone. OrderedResults keeps two more promises: --limit
// counts per source, and a source that fails to read ends only its own listing, while a failed
// save or output stops the whole run.
inline constexpr const char* kHelp =
    "usage: imsift-scan [OPTION]... FILE...\n"
    "Finds the BMP images stored inside each FILE and lists one line per image on\n"
    "standard output, tab-separated, in the order they lie in the file:\n"
    "  position size width height bitcount\n"
    "position is where the image's header starts, counting the first byte as 1;\n"
    "size is the size its header gives (bfSize, or biSizeImage for a bitmap without\n"
    "a file header); width, height and bitcount come from its information header.\n"
    "All are decimal numbers. With --validate the columns are\n"
    "  offset size width height bitcount extent kind header\n"
    "offset is the 0-based byte offset of the header (as dd and hexdump count);\n"
    "extent the bytes of FILE the image takes from its offset; kind is file (a BMP\n"
    "file with its file header), bitmap (an information header alone), icon, or\n"
    "png (a PNG picture, found with --method=info; bitcount is bit depth times\n"
    "channels); header is biSize (12, 40, 52, 56, 64, 108 or 124; 0 for a PNG).\n"
    "With --out, one more column names the file the image was saved as. With more\n"
    "than one FILE, or a folder, each line starts with the FILE's name and a tab.\n"
    "\n"
    "  -m, --method=file     look for 14-byte BMP file headers \"BM\" (the default)\n"
    "  -m, --method=info     look for bitmap information headers, as programs keep\n"
    "                        bitmaps\n"
    "      --validate        accept only headers that pass the full header rule:\n"
    "                        exact extents, icons at their real size; adds the\n"
    "                        columns above; with --method=info also finds PNG\n"
    "                        pictures, saved as they are (\"FILE BMP01.png\")\n"
    "  -o, --out=DIR         also save each image in DIR (made if missing) as\n"
    "                        \"FILE BMP01.bmp\", \"FILE BMP02.bmp\", ...; an existing\n"
    "                        file is never replaced: the next free number is taken\n"
    "      --json            one JSON object per line instead: source, offset,\n"
    "                        position, size, width, height, bitcount, extent, kind,\n"
    "                        header, and saved with --out\n"
    "  -r, --recursive       scan the regular files in each folder named, and in\n"
    "                        its folders; symbolic links inside are not followed\n"
    "  -j, --jobs=N          scan with N threads (default: one per processor); a\n"
    "                        large FILE is split into parts; the output is the same\n"
    "                        for any N\n"
    "      --limit=N         list (and save) at most the first N images of each FILE\n"
    "      --range=OFFSET:LENGTH\n"
    "                        test only headers whose 0-based offset lies in\n"
    "                        [OFFSET, OFFSET+LENGTH); images may reach past it;\n"
    "                        consecutive ranges together list exactly what the\n"
    "                        whole FILE lists\n"
    "  -q, --quiet           draw no progress bar (one is drawn on standard error\n"
    "                        when it is a terminal)\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every FILE was scanned (with or without images), 1 when a\n"
    "FILE could not be read, an image could not be saved or the output could not be\n"
    "written (each told on one line of standard error; the other FILEs are still\n"
    "scanned after a FILE fails), 2 on a usage error.\n";

}  // namespace cli
