# Reads the resource table of a Windows PE file: every leaf of the type / name / language tree,
# with its data's file offset (the RVA mapped through the section table) and size.
# Small and self-contained on purpose: only the headers that lead to the resource directory are read.
import struct

RT_CURSOR = 1
RT_BITMAP = 2
RT_ICON = 3

_DATA_DIR_RESOURCE = 2


class Resource:
    """One leaf of the resource tree."""

    def __init__(self, type_id, name, lang, offset, size):
        self.type_id = type_id  # int, or a str for a named type
        self.name = name        # int id or str name
        self.lang = lang
        self.offset = offset    # file offset of the data, or None when no section holds the RVA
        self.size = size


def _u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def _u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def _sections(data, pe):
    count = _u16(data, pe + 6)
    optional_size = _u16(data, pe + 20)
    table = pe + 24 + optional_size
    sections = []
    for i in range(count):
        s = table + 40 * i
        if s + 40 > len(data):
            break
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, s + 8)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer, raw_size))
    return sections


def _rva_to_offset(sections, rva):
    for virtual_address, span, raw_pointer, raw_size in sections:
        if virtual_address <= rva < virtual_address + span:
            delta = rva - virtual_address
            return raw_pointer + delta if delta < raw_size else None
    return None


def _resource_directory(data):
    """Returns (rva, size, sections) of the resource directory, or None for no PE / no resources."""
    if len(data) < 64 or data[:2] != b"MZ":
        return None
    pe = _u32(data, 0x3C)
    if pe + 24 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        return None
    optional = pe + 24
    magic = _u16(data, optional)
    if magic == 0x10B:
        count_at, dirs_at = optional + 92, optional + 96
    elif magic == 0x20B:
        count_at, dirs_at = optional + 108, optional + 112
    else:
        return None
    if dirs_at + 8 * (_DATA_DIR_RESOURCE + 1) > len(data) or _u32(data, count_at) <= _DATA_DIR_RESOURCE:
        return None
    rva, size = struct.unpack_from("<II", data, dirs_at + 8 * _DATA_DIR_RESOURCE)
    if rva == 0 or size == 0:
        return None
    return rva, size, _sections(data, pe)


def is_pe(data):
    """True when data starts with a DOS stub that leads to a PE signature."""
    if len(data) < 64 or data[:2] != b"MZ":
        return False
    pe = _u32(data, 0x3C)
    return pe + 24 <= len(data) and data[pe:pe + 4] == b"PE\0\0"


def has_resources(data):
    """True when data is a PE image whose resource directory is present and mapped by a section."""
    found = _resource_directory(data)
    return found is not None and _rva_to_offset(found[2], found[0]) is not None


def _name(data, base, entry_name):
    if entry_name & 0x80000000:
        at = base + (entry_name & 0x7FFFFFFF)
        length = _u16(data, at)
        return data[at + 2:at + 2 + 2 * length].decode("utf-16-le", "replace")
    return entry_name


def _entries(data, base, directory):
    at = base + directory
    count = _u16(data, at + 12) + _u16(data, at + 14)
    for i in range(count):
        entry = at + 16 + 8 * i
        if entry + 8 > len(data):
            return
        yield _u32(data, entry), _u32(data, entry + 4)


def resources(data):
    """Lists every resource leaf of the PE image in data (empty for anything else)."""
    found = _resource_directory(data)
    if found is None:
        return []
    rva, _, sections = found
    base = _rva_to_offset(sections, rva)
    if base is None:
        return []
    leaves = []
    for type_name, type_dir in _entries(data, base, 0):
        if not type_dir & 0x80000000:
            continue
        type_id = _name(data, base, type_name)
        for item_name, item_dir in _entries(data, base, type_dir & 0x7FFFFFFF):
            name = _name(data, base, item_name)
            lang_entries = [(0, item_dir)] if not item_dir & 0x80000000 else \
                list(_entries(data, base, item_dir & 0x7FFFFFFF))
            for lang, leaf in lang_entries:
                if leaf & 0x80000000:
                    continue  # a fourth level does not occur in well-formed images
                data_rva, size = struct.unpack_from("<II", data, base + leaf)
                leaves.append(Resource(type_id, name, _name(data, base, lang),
                                       _rva_to_offset(sections, data_rva), size))
    return leaves
