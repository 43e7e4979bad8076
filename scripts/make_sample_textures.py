#!/usr/bin/env python3
"""Writes the sample textures of the graphics tests.

Every image is made here from solid colours, so that a test can name the
colour it expects at any texel:

  dxt1.dds, dxt3.dds, dxt5.dds   8 x 8 with the full mip chain: level 0 has a
                                 red, green, blue and white 4 x 4 quarter
                                 (DXT3 and DXT5 with alpha 136 in the green
                                 quarter), levels 1, 2, 3 are solid yellow,
                                 cyan and magenta
  top_left.tga, bottom_left.tga  the same 4 x 2 picture (32-bit, with alpha)
                                 stored with rows top first and bottom first
  run_length.tga                 that picture again, run-length encoded
  rgb24.bmp                      3 x 2, 24-bit, rows bottom first (padded)
  npot.tga                       3 x 5, 32-bit: a side that is no power of two
  swap.tga, swap.dds             a 2 x 2 TGA and an 8 x 8 DXT1 of the same
                                 name, for the ".tga" to ".dds" rule
  fog-VOLUME.dds                 a 2 x 2 x 2 A8R8G8B8 volume

Usage: scripts/make_sample_textures.py [folder]
(default: engine/graphics/tests/fixtures/textures beside scripts/)
"""

import os
import struct
import sys

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (255, 255, 0, 255)
CYAN = (0, 255, 255, 255)
MAGENTA = (255, 0, 255, 255)
HALF_GREEN = (0, 255, 0, 136)

# The 4 x 2 picture of the TGA samples, rows top first.
PICTURE = [
    [RED, GREEN, BLUE, WHITE],
    [(10, 20, 30, 255), (40, 50, 60, 128), (70, 80, 90, 0), (100, 110, 120, 255)],
]


def rgb565(colour):
    red, green, blue = colour[0], colour[1], colour[2]
    return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)


def colour_block(colour):
    """A 4 x 4 DXT colour block whose every texel is `colour`."""
    # Index 0 everywhere picks colour 0 in both block modes.
    return struct.pack("<HHI", rgb565(colour), 0, 0)


def dxt1_block(colour):
    return colour_block(colour)


def dxt3_block(colour):
    nibble = colour[3] >> 4
    alpha = bytes([nibble | (nibble << 4)] * 8)
    return alpha + colour_block(colour)


def dxt5_block(colour):
    alpha = bytes([colour[3], 0, 0, 0, 0, 0, 0, 0])
    return alpha + colour_block(colour)


def dds_header(width, height, mip_count, pixel_format, caps2=0, depth=0):
    flags = 0x1 | 0x2 | 0x4 | 0x1000  # caps, height, width, pixel format
    caps = 0x1000  # texture
    if mip_count > 1:
        flags |= 0x20000
        caps |= 0x400008
    if depth:
        flags |= 0x800000
        caps |= 0x8
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, 0, depth, mip_count)
    header += bytes(44)  # reserved
    header += pixel_format
    header += struct.pack("<IIIII", caps, caps2, 0, 0, 0)
    assert len(header) == 128
    return header


def fourcc_format(code):
    return struct.pack("<II4sIIIII", 32, 0x4, code, 0, 0, 0, 0, 0)


def argb_format():
    return struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)


def dxt_file(code, block):
    level0 = block(RED) + block(GREEN) + block(BLUE) + block(WHITE)
    if code != b"DXT1":
        level0 = block(RED) + block(HALF_GREEN) + block(BLUE) + block(WHITE)
    levels = [level0, block(YELLOW), block(CYAN), block(MAGENTA)]
    return dds_header(8, 8, len(levels), fourcc_format(code)) + b"".join(levels)


def bgra(colour):
    return bytes([colour[2], colour[1], colour[0], colour[3]])


def tga_header(width, height, image_type, top_first):
    descriptor = 8 | (0x20 if top_first else 0)  # 8 alpha bits, origin
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, 32, descriptor)


def tga_file(rows, top_first):
    stored = rows if top_first else list(reversed(rows))
    pixels = b"".join(bgra(colour) for row in stored for colour in row)
    return tga_header(len(rows[0]), len(rows), 2, top_first) + pixels


def tga_run_length_file(rows):
    """Rows top first; each row is one raw packet, except runs of one colour."""
    data = b""
    for row in rows:
        index = 0
        while index < len(row):
            run = 1
            while index + run < len(row) and row[index + run] == row[index] and run < 128:
                run += 1
            if run > 1:
                data += bytes([0x80 | (run - 1)]) + bgra(row[index])
            else:
                data += bytes([0]) + bgra(row[index])
            index += run
    return tga_header(len(rows[0]), len(rows), 10, True) + data


def bmp24_file(rows):
    """Rows top first in, stored bottom first with 4-byte row padding."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes([c[2], c[1], c[0]]) for c in row)
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def volume_file():
    slices = [[RED, GREEN, BLUE, WHITE], [YELLOW, CYAN, MAGENTA, (0, 0, 0, 255)]]
    pixels = b"".join(bgra(colour) for texels in slices for colour in texels)
    return dds_header(2, 2, 1, argb_format(), caps2=0x200000, depth=2) + pixels


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "engine", "graphics", "tests", "fixtures",
                                                                "textures")
    os.makedirs(folder, exist_ok=True)
    npot = [[(row * 40, column * 80, 200, 255) for column in range(3)] for row in range(5)]
    files = {
        "dxt1.dds": dxt_file(b"DXT1", dxt1_block),
        "dxt3.dds": dxt_file(b"DXT3", dxt3_block),
        "dxt5.dds": dxt_file(b"DXT5", dxt5_block),
        "top_left.tga": tga_file(PICTURE, True),
        "bottom_left.tga": tga_file(PICTURE, False),
        "run_length.tga": tga_run_length_file(PICTURE),
        "rgb24.bmp": bmp24_file([[RED, GREEN, BLUE], [WHITE, (10, 20, 30, 255), (0, 0, 0, 255)]]),
        "npot.tga": tga_file(npot, True),
        "swap.tga": tga_file([[RED, GREEN], [BLUE, WHITE]], True),
        "swap.dds": dxt_file(b"DXT1", dxt1_block),
        "fog-VOLUME.dds": volume_file(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
