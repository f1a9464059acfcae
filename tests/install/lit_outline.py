#!/usr/bin/env python3
"""Reads a projection picture (8-bit RGB or RGBA PNG) and prints the count of
its lit pixels (neither black nor the dark grey of blanked moves), their box
(left top right bottom) and how many lit pixels lie well inside that box."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: no PNG")
    at, chunks, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: not 8-bit RGB(A)")
    size = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(chunks), width * size, [], bytearray(width * size)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - size] if x >= size else 0
            b = previous[x]
            c = previous[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return rows


rows = pixels(sys.argv[1])
lit = [(x, y) for y, row in enumerate(rows) for x, (r, g, b) in enumerate(row) if min(r, g, b) > 128]
if not lit:
    print(0, 0, 0, 0, 0, 0)
    sys.exit(0)
left, right = min(x for x, _ in lit), max(x for x, _ in lit)
top, bottom = min(y for _, y in lit), max(y for _, y in lit)
inside = sum(1 for x, y in lit if left + 4 < x < right - 4 and top + 4 < y < bottom - 4)
print(len(lit), left, top, right, bottom, inside)
