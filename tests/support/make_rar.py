#!/usr/bin/python3
"""Writes small uncompressed (stored) RAR 4 archives for the tests.

No free program writes RAR archives, and the archive layer only reads them, so the test archives are made
here from the published layout of the RAR 1.5-4.x format: the marker block, the archive header, one file
header (with the CRC-32 of the data) plus the data for each member, stored with method 0x30, and the end of
archive block. Every header carries the low 16 bits of the CRC-32 of its bytes from the type field on.

Usage:
  make_rar.py OUT.rar ENTRY...     ENTRY: name=text | name@file | name->target (Unix link) | name/ (folder)
  make_rar.py --fixtures DIR       writes the archives kept in tests/fixtures/archive
Names are stored as given: use "\\" between folders as Windows archivers do.
"""
import struct
import sys
import time
import zlib

MARKER = b"Rar!\x1a\x07\x00"
HOST_WIN32 = 2
HOST_UNIX = 3
METHOD_STORE = 0x30
LONG_BLOCK = 0x8000
DIRECTORY = 0x00E0  # dictionary bits 111


def _block(head_type, flags, body):
    """A header block: CRC, type, flags, size, then the body."""
    size = 7 + len(body)
    rest = struct.pack("<BHH", head_type, flags, size) + body
    crc = zlib.crc32(rest) & 0xFFFF
    return struct.pack("<H", crc) + rest


def _dos_time(t):
    lt = time.localtime(t)
    date = ((lt.tm_year - 1980) << 9) | (lt.tm_mon << 5) | lt.tm_mday
    clock = (lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec // 2)
    return (date << 16) | clock


def _file_header(name, data, host_os, attributes, flags, mtime):
    raw_name = name.encode("cp850")
    body = struct.pack(
        "<IIBIIBBHI",
        len(data),                      # PACK_SIZE (stored: as unpacked)
        len(data),                      # UNP_SIZE
        host_os,
        zlib.crc32(data) & 0xFFFFFFFF,  # FILE_CRC
        _dos_time(mtime),
        20,                             # version needed: 2.0
        METHOD_STORE,
        len(raw_name),
        attributes,
    ) + raw_name
    return _block(0x74, LONG_BLOCK | flags, body) + data


def write_rar(path, entries, mtime=1700000000):
    """entries: list of (kind, name, payload); kind is "file" (bytes), "dir" or "link" (target text)."""
    out = bytearray(MARKER)
    out += _block(0x73, 0, struct.pack("<HI", 0, 0))
    for kind, name, payload in entries:
        if kind == "file":
            out += _file_header(name, payload, HOST_WIN32, 0x20, 0, mtime)
        elif kind == "dir":
            out += _file_header(name, b"", HOST_WIN32, 0x10, DIRECTORY, mtime)
        elif kind == "link":
            out += _file_header(name, payload.encode(), HOST_UNIX, 0o120777, 0, mtime)
        else:
            raise ValueError(kind)
    out += _block(0x7B, 0x4000, b"")
    with open(path, "wb") as f:
        f.write(out)


def _parse(entry):
    if "->" in entry:
        name, target = entry.split("->", 1)
        return ("link", name, target)
    if entry.endswith("/"):
        return ("dir", entry[:-1], b"")
    if "=" in entry:
        name, text = entry.split("=", 1)
        return ("file", name, text.encode("cp1252"))
    if "@" in entry:
        name, source = entry.split("@", 1)
        with open(source, "rb") as f:
            return ("file", name, f.read())
    raise SystemExit("voce non valida: " + entry)


def write_fixtures(folder):
    # The program update as the maker packs it: files at the top and in a folder.
    write_rar(folder + "/brex.rar", [
        ("file", "leggimi.txt", b"Aggiornamento di prova\r\n"),
        ("dir", "programmi", b""),
        ("file", "programmi\\brex.ini", b"[brex]\r\nversione=5.0.1\r\n"),
    ])
    # Names in the OEM code page, as Windows archivers store them without a Unicode mark.
    write_rar(folder + "/nomi.rar", [
        ("file", "perché.txt", b"accento\r\n"),
        ("file", "città\\più.txt", b"cartella\r\n"),
    ])
    # Members that must never be written: outside the target, absolute, on a drive, a link; and one good.
    write_rar(folder + "/unsafe.rar", [
        ("file", "..\\fuori.txt", b"fuori\r\n"),
        ("file", "\\assoluto.txt", b"assoluto\r\n"),
        ("file", "C:\\disco.txt", b"disco\r\n"),
        ("link", "collegamento", "/etc/passwd"),
        ("file", "buono.txt", b"buono\r\n"),
    ])


def main(argv):
    if len(argv) == 3 and argv[1] == "--fixtures":
        write_fixtures(argv[2])
        return
    if len(argv) < 3:
        raise SystemExit(__doc__)
    write_rar(argv[1], [_parse(e) for e in argv[2:]])


if __name__ == "__main__":
    main(sys.argv)
