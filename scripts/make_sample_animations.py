#!/usr/bin/env python3
"""Writes the sample vertex-animated models and their textures.

  data/gfx/anims/smoke.vlma    a puff of two crossed quads that rises and
                               swells over four frames
  data/gfx/anims/banner.vlma   a banner of two columns of quads waving over
                               three frames
  data/gfx/anims/naval_gun_fire.vlma, naval_gun_smoke.vlma, siege_smoke.vlma
                               the effects of units in battle: a flash of
                               fire and a puff of smoke at a ship's guns,
                               and the smoke over an army storming walls
  data/gfx/anims/smoke.tga, banner.tga, gun_fire.tga
  data/gfx/flares/spark_a.tga, spark_b.tga, spark_c.tga  the sample flare's
                               three textures

It also writes the binary cache the engine must make of the smoke model,
byte for byte, as the graphics tests' fixture
(engine/graphics/tests/fixtures/anims/smoke.vlmab): an encoder of its own,
so that the test compares two independent writers.

Run from the repository's root: scripts/make_sample_animations.py
"""

import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fmt(value):
    """A number as the model text holds it: at most four decimals."""
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def f32(value):
    return struct.unpack("<f", struct.pack("<f", float(fmt(value))))[0]


class Frame:
    def __init__(self, triangles, indices, vertices, locators):
        self.triangles = triangles
        self.indices = indices
        self.vertices = vertices  # nine numbers a vertex
        self.locators = locators  # name -> 16 numbers


class Model:
    def __init__(self, speed, effect_start, texture, frames, version=1.0, version_name="sample"):
        self.speed = speed
        self.effect_start = effect_start
        self.texture = texture
        self.frames = frames
        self.version = version
        self.version_name = version_name


def numbers(values, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("                " + " ".join(fmt(v) for v in values[i:i + per_line]))
    return "\n".join(lines)


def write_text(model, path):
    out = ["model = {",
           "    version = %s" % fmt(model.version),
           "    versionName = \"%s\"" % model.version_name,
           "    frames = %d" % len(model.frames),
           "    speed = %s" % fmt(model.speed),
           "    EffectStartFrame = %d" % model.effect_start,
           "    textureFile = \"%s\"" % model.texture]
    for frame in model.frames:
        out.append("    frame = {")
        out.append("        noOfTriangles = %d" % frame.triangles)
        out.append("        noOfVertices = %d" % (len(frame.vertices) // 9))
        out.append("        indices = {")
        out.append(numbers(frame.indices, 12))
        out.append("        }")
        out.append("        vertices = {")
        out.append(numbers(frame.vertices, 9))
        out.append("        }")
        for name in sorted(frame.locators):
            out.append("        locatorname = \"%s\"" % name)
            out.append("        locatormatrix = {")
            out.append(numbers(frame.locators[name], 4))
            out.append("        }")
        out.append("    }")
    out.append("}")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def encode_binary(model):
    def u16(v):
        return struct.pack("<H", v)

    def string(text):
        data = text.encode("latin-1")
        return u16(len(data)) + data + b"\0"

    first = model.frames[0]
    out = bytearray(b"VLMAB\0" + u16(1) + u16(4))
    out += u16(len(model.frames)) + u16(len(first.indices)) + u16(first.triangles)
    out += struct.pack("<f", f32(model.speed)) + u16(model.effect_start) + string(model.texture)
    out += b"".join(u16(i) for i in first.indices)
    names = sorted(first.locators, key=lambda n: n.encode("latin-1"))
    out += u16(len(names)) + b"".join(string(n) for n in names)
    for frame in model.frames:
        out += u16(len(frame.locators))
        for name in names:
            out += b"".join(struct.pack("<f", f32(v)) for v in frame.locators[name])
        out += u16(len(frame.vertices))
        out += b"".join(struct.pack("<f", f32(v)) for v in frame.vertices)
    return bytes(out)


def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def smoke_model(texture="gfx\\anims\\smoke.tga", rise_step=0.3, size=0.5, growth=0.15):
    frames = []
    first_size = size
    for k in range(4):
        rise = rise_step * k
        size = first_size + growth * k
        vertices = []
        # Two upright quads crossing at the puff's centre, each facing the
        # viewer a little.
        for (ax, az) in ((1.0, 0.0), (0.0, 1.0)):
            for (s, t) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                x = ax * s * size
                z = az * s * size
                y = rise + t * size
                u = (s + 1) / 2
                v = (t + 1) / 2
                vertices += [x, y, z, 1.0, az, 0.0, -ax, u, v]
        indices = [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7]
        locators = {"smoke_top": translation(0.0, rise + size, 0.0)}
        frames.append(Frame(4, indices, vertices, locators))
    return Model(4.0, 1, texture, frames)


def banner_model():
    frames = []
    for k in range(3):
        wave = 0.2 * math.sin(k * 2 * math.pi / 3)
        vertices = []
        for row in range(2):
            for column in range(3):
                x = -0.8 + 0.8 * column
                y = 0.6 * row
                z = wave * column / 2
                vertices += [x, y, z, 1.0, 0.0, 0.0, -1.0, column / 2, row]
        indices = [0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4]
        locators = {
            "Base": translation(0.8, 0.0, 0.0),
            "tip": translation(-0.8, 0.6, wave),
        }
        frames.append(Frame(4, indices, vertices, locators))
    return Model(6.0, 0, "gfx\\anims\\banner.tga", frames)


def write_tga(path, width, height, pixel):
    """An uncompressed 32-bit picture, rows from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(rows))


def soft_disc(red, green, blue, hardness, additive=False):
    """A disc fading to its rim; an additive one also darkens to black
    there, since additive blending adds the colour whatever the alpha."""
    def pixel(x, y):
        dx = (x + 0.5) / 32 - 1
        dy = (y + 0.5) / 32 - 1
        d = min(1.0, math.hypot(dx, dy))
        fade = max(0.0, 1 - d) ** hardness
        if additive:
            return int(red * fade), int(green * fade), int(blue * fade), int(255 * fade)
        return red, green, blue, int(255 * fade)
    return pixel


def banner_pixel(x, y):
    stripe = (y // 16) % 2
    return (200, 40, 40, 255) if stripe == 0 else (240, 220, 120, 255)


def main():
    anims = os.path.join(ROOT, "data", "gfx", "anims")
    flares = os.path.join(ROOT, "data", "gfx", "flares")
    fixtures = os.path.join(ROOT, "engine", "graphics", "tests", "fixtures", "anims")
    for folder in (anims, flares, fixtures):
        os.makedirs(folder, exist_ok=True)

    smoke = smoke_model()
    write_text(smoke, os.path.join(anims, "smoke.vlma"))
    write_text(banner_model(), os.path.join(anims, "banner.vlma"))
    write_text(smoke_model("gfx\\anims\\gun_fire.tga", 0.05, 0.25, 0.1), os.path.join(anims, "naval_gun_fire.vlma"))
    write_text(smoke_model("gfx\\anims\\smoke.tga", 0.2, 0.3, 0.2), os.path.join(anims, "naval_gun_smoke.vlma"))
    write_text(smoke_model("gfx\\anims\\smoke.tga", 0.6, 0.6, 0.3), os.path.join(anims, "siege_smoke.vlma"))
    with open(os.path.join(fixtures, "smoke.vlmab"), "wb") as f:
        f.write(encode_binary(smoke))

    write_tga(os.path.join(anims, "smoke.tga"), 64, 64, soft_disc(190, 190, 200, 0.8))
    write_tga(os.path.join(anims, "banner.tga"), 64, 64, banner_pixel)
    write_tga(os.path.join(anims, "gun_fire.tga"), 64, 64, soft_disc(255, 170, 60, 1.2))
    write_tga(os.path.join(flares, "spark_a.tga"), 64, 64, soft_disc(255, 200, 80, 1.5, True))
    write_tga(os.path.join(flares, "spark_b.tga"), 64, 64, soft_disc(255, 120, 40, 2.0, True))
    write_tga(os.path.join(flares, "spark_c.tga"), 64, 64, soft_disc(160, 160, 170, 1.0, True))


if __name__ == "__main__":
    main()
