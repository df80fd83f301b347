# Reads what imsift-scan lists for one file: with --validate, "offset size width height bitcount
# extent kind header" (0-based offset), else "position size width height bitcount" (1-based);
# a leading file-name column, printed when several files are scanned at once, is dropped.


class Hit:
    def __init__(self, offset, extent, kind, header):
        self.offset = offset  # 0-based byte offset of the header found
        self.extent = extent  # bytes taken from offset, or None when the listing has no extent
        self.kind = kind      # "file", "bitmap", "icon", "png", or None for a plain listing
        self.header = header


def _is_number(text):
    return text.lstrip("-").isdigit()


def parse(text, validated):
    """Returns the hits of one listing, in the order listed."""
    width = 8 if validated else 5
    hits = []
    for line in text.splitlines():
        fields = line.split("\t")
        if len(fields) == width + 1:
            fields = fields[1:]
        if not line.strip():
            continue
        if len(fields) != width or not all(_is_number(f) for f in fields[:6 if validated else 5]):
            raise ValueError(f"not an image line: {line!r}")
        if validated:
            hits.append(Hit(int(fields[0]), int(fields[5]), fields[6], fields[7]))
        else:
            hits.append(Hit(int(fields[0]) - 1, None, None, None))
    return hits
