#!/usr/bin/env python3
"""Writes the pictures the world map and the loading screen need, all drawn
here from fixed formulas so that two runs write the same bytes:

  gfx/loadingscreens/loading_1.dds, loading_2.dds   two square loading
                                  pictures (A8R8G8B8, 128 x 128)
  map/terrain/*.dds               the nine terrain textures (A8R8G8B8, 8 x 8)
  map/terrain/river_*.tga         the rivers' body and movement (32 bits a
                                  pixel, 16 x 16)
  map/terrain/colormap_hires.bmp  the colour map (24 bits a pixel), one pixel
                                  per map pixel, coloured by terrain
  map/colormap.txt                names the colour map and its multiplier

  scripts/make_world_textures.py                 into data/
  scripts/make_world_textures.py --large FOLDER  the terrain textures, the
                                  colour map and its description for the
                                  large world's map folder (FOLDER holds its
                                  terrain.bmp)
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TERRAIN_TEXTURES = {
    "base.dds": (0x6E, 0x8A, 0x4C),
    "stripes.dds": (0x90, 0x90, 0x90),
    "colormap_water.dds": (0x1E, 0x46, 0x78),
    "noise-2d.dds": (0x80, 0x80, 0x80),
    "water_blur_20_pixels_tilable.dds": (0x28, 0x50, 0x82),
    "water.dds": (0x23, 0x4B, 0x7D),
    "border.dds": (0xF0, 0xF0, 0xF0),
    "water_border.dds": (0xC8, 0xDC, 0xF0),
    "shore_alpha.dds": (0xFF, 0xFF, 0xFF),
}


def dds_argb(width, height, pixels):
    """pixels: rows top first of (r, g, b, a)."""
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8, height, width, width * 4, 0, 1)
    header += bytes(44)
    header += struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    body = b"".join(struct.pack("<BBBB", b, g, r, a) for row in pixels for (r, g, b, a) in row)
    return header + body


def loading_picture(index, side=128):
    """Index 1: warm bands and a sun; index 2: cold diagonal stripes."""
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            if index == 1:
                band = (y * 6) // side
                r, g, b = 120 + band * 20, 70 + band * 15, 40 + band * 5
                if (x - side * 0.7) ** 2 + (y - side * 0.35) ** 2 < (side * 0.12) ** 2:
                    r, g, b = 250, 220, 120
            else:
                stripe = ((x + y) // 16) % 2
                r, g, b = (40, 80, 140) if stripe else (70, 120, 180)
            row.append((r, g, b, 255))
        rows.append(row)
    return dds_argb(side, side, rows)


def bmp24(width, height, colour_at):
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def read_bmp8(path):
    """An 8-bit bitmap as (width, height, rows top first of indices)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    assert bits == 8, path
    stride = (width + 3) & ~3
    top_first = height < 0
    height = abs(height)
    rows = []
    for y in range(height):
        source = y if top_first else height - 1 - y
        start = offset + source * stride
        rows.append(data[start:start + width])
    return width, height, rows


def terrain_colour(index, x, y):
    """A colour per terrain index, shaded a little by position."""
    palette = [(96, 140, 70), (70, 110, 50), (150, 140, 90), (120, 120, 120), (200, 190, 140), (60, 90, 60)]
    if index >= 250:
        return (30, 70, 120)
    r, g, b = palette[index % len(palette)]
    shade = ((x * 7 + y * 13) % 16) - 8
    return (max(0, min(255, r + shade)), max(0, min(255, g + shade)), max(0, min(255, b + shade)))


def write(path, data, text=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w" if text else "wb") as f:
        f.write(data)


def colormap(map_folder):
    width, height, rows = read_bmp8(os.path.join(map_folder, "terrain.bmp"))
    write(os.path.join(map_folder, "terrain", "colormap_hires.bmp"),
          bmp24(width, height, lambda x, y: terrain_colour(rows[y][x], x, y)))
    write(os.path.join(map_folder, "colormap.txt"),
          "# The colour map the province textures are cut from: one pixel per map pixel.\n"
          "name = \"map/terrain/colormap_hires.bmp\"\nmultiplier = 1\n", text=True)


def tga32(width, height, colour_at):
    """An uncompressed 32-bit TGA, rows bottom first, pixels B, G, R, A."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = colour_at(x, y)
            pixels += bytes((b, g, r, a))
    return header + bytes(pixels)


def river_textures(map_folder):
    # The body: water blue with darker bands along the river; the movement:
    # a grey ripple pattern that moves along it.
    write(os.path.join(map_folder, "terrain", "river_body.tga"),
          tga32(16, 16, lambda x, y: (40, 80 + 4 * (y % 4), 130 + 6 * (y % 4), 255)))
    write(os.path.join(map_folder, "terrain", "river_movement.tga"),
          tga32(16, 16, lambda x, y: ((x * 37 + y * 91) % 128 + 64,) * 3 + (255,)))


def terrain_textures(map_folder):
    for name, (r, g, b) in TERRAIN_TEXTURES.items():
        rows = [[(r, g, b, 255 if name != "shore_alpha.dds" else (x * 32) % 256) for x in range(8)] for y in range(8)]
        write(os.path.join(map_folder, "terrain", name), dds_argb(8, 8, rows))
    river_textures(map_folder)


def main(argv):
    if len(argv) == 3 and argv[1] == "--large":
        terrain_textures(argv[2])
        colormap(argv[2])
        return 0
    if len(argv) != 1:
        print(__doc__)
        return 2
    data = os.path.join(ROOT, "data")
    for index in (1, 2):
        write(os.path.join(data, "gfx", "loadingscreens", "loading_%d.dds" % index), loading_picture(index))
    terrain_textures(os.path.join(data, "map"))
    colormap(os.path.join(data, "map"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
