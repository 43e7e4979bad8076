#!/usr/bin/env python3
"""Writes the sample models (data/gfx/models) in the text form of ".x" files,
with their textures. Everything is made here from plain numbers:

  cube.x        a cube of side 2 round the origin with two materials: the
                faces towards -z, +x and +y are material 0 (white, textured
                with crate_color.tga), the others material 1 (plain blue, no
                texture)
  crate_color.tga  16 x 16 orange with a dark brown frame two texels wide,
                and its flat normal map crate_normal.tga
  tree.x        a tree standing on y = 0: a square trunk 0.4 wide and 1.2
                high (material 0, textured with tree_color.tga) under a
                four-sided pyramid crown 2 wide from y = 1 to y = 3
                (material 1, textured with leaf_color.tga); the trunk has
                its four sides only, since its top lies inside the crown and
                its foot on the ground (the map draws tens of thousands)
  tree_color.tga, leaf_color.tga   8 x 8 brown bark and green leaves, with
                their flat normal maps tree_normal.tga and leaf_normal.tga
  ground.x      a grey square 20 wide on y = 0, facing up
  figure.x      a two-bone skinned figure: a box 0.6 wide and 2 high on
                y = 0; the vertices below y = 1 follow the bone "Lower",
                those above follow "Upper" (a child of "Lower" whose origin
                is at y = 1). Two animation sets: "Stand" (four seconds)
                keeps the figure straight, "Bend" (one second) turns
                "Upper" by 90 degrees about z (towards -x).

and the animation kit's sample figure (data/gfx/anims):

  soldier.x     a three-bone skinned figure standing on y = 0: legs (a box
                0.6 wide, y 0 to 1) on the root bone "Hips", a torso (0.8
                wide, y 1 to 2) on "Body" (a child of "Hips" at y = 1) and
                a head (0.4 wide, y 2 to 2.5) on "Head" (a child of "Body"
                at y = 2). Legs and torso are material "Uniform" (texture
                soldier_uniform.tga), the head material "Face" (texture
                soldier_face.tga): two submeshes.
  soldier_idle.x, soldier_attack.x, soldier_move.x   its motions: "idle"
                (two seconds) sways "Body" 30 degrees about z towards -x
                at 0.5 s and back by 1 s, then rests; "attack" (one second)
                bends "Body" 60 degrees about x at 0.5 s; "move" (one
                second) lifts "Hips" by 0.2 at 0.25 s and 0.75 s.
  soldier_uniform.tga  8 x 8 grey with a transparent band (rows 2 to 5):
                the band shows the figure's primary colour
  soldier_face.tga  8 x 8 skin colour
  siege_camp.x  the siege camp: two beige tents (pyramids 1.5 wide and high,
                2 apart along x) with a pole behind them
  army_figure.x an army on the map: a soldier on the sample soldier's
                three bones (so its motions play it), in a tunic and a
                helmet's crest of the owner's colour (material "Tunic", a
                transparent texture), bronze helmet, greaves and shield rim,
                a spear in his right hand and a shield before him whose
                face shows the owner's flag (material "Flag")
  trireme.x     a navy's ship: a dark hull 4 long with a ram, a row of
                oars on either side, a mast and a sail of the owner's
                colour (material "Sail", a transparent texture)
  banner_pole.x, banner_flag.x   an army's banner: a pole 3.4 high and a
                cloth 1.6 wide from y 2 to 3.2 beside it (material "Flag":
                the map shows the owner's flag on it)
  construction_army.x, construction_navy.x, construction_build.x,
  construction_colony.x   the construction sites: a rack of two spears
                beside a shield (a regiment), a hull 3 long on a slipway
                (a ship), four poles round a half-built stone block (a
                building), a ring of eight posts round a hut (a colony)
  each of these eight is a one-bone actor ("Root") with a still "idle"
  motion (<name>_idle.x) and a plain texture per material
                (<name>_<material>.tga); a material whose texture's name
                ends in "_flag" shows the owner's flag on the map, and one
                whose texture is transparent the owner's colour

and the models standing in the provinces of the world map (data/gfx/models/map),
every one standing on y = 0, each material textured with a plain colour
(<material>.tga beside the models):

  <culture>_city_<size>.x   for romangfx (terracotta houses) and greekgfx
                (white houses under grey pyramid roofs), sizes 1 to 3: a row
                of 2 x size + 1 houses, 6 wide and 4 to 10 high, 8 apart
                along x round the origin (the map scales cities by 0.15)
  capital.x     a gold pyramid 2 wide and 3 high
  harbour.x     a brown pier 3 long, 0.3 high and 1 wide; harbour_ships.x
                the pier with a dark hull beside it
  harbour_blockade.x   three dark hulls in a row
  manufactory_forum.x  a grey hall 2 wide with four columns before it
  manufactory_aqueduct.x  a grey channel 3 wide on four piers
  construction_bar.x   the frame of a construction's progress bar: a dark
                plate 4 wide and 0.5 high, facing -z

the countries' flags (data/gfx/flags/<tag>.tga, 32 x 32: the country's
first colour with a band of its second, and the rebels' grey), and the
trade-goods signs (data/gfx/tradegoods/<good>.tga, 16 x 16: a disc of the
good's colour with a dark rim on a transparent ground).

Usage: scripts/make_sample_models.py [folder]
(default: data/gfx/models beside scripts/; the kit's figure goes to the
folder "anims" beside it)
"""

import math
import os
import struct
import sys

HEADER = "xof 0303txt 0032\n"


def tga_file(rows):
    """Uncompressed 32-bit TGA, rows stored top first."""
    height = len(rows)
    width = len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    pixels = bytearray()
    for row in rows:
        for red, green, blue, alpha in row:
            pixels += bytes([blue, green, red, alpha])
    return header + bytes(pixels)


def number(value):
    text = "%.6f" % value
    return "0.000000" if text == "-0.000000" else text


def vectors(items):
    """A list of vectors: "a;b;c;," with ";;" after the last one."""
    lines = []
    for index, item in enumerate(items):
        end = ";" if index == len(items) - 1 else ","
        lines.append("    " + ";".join(number(value) for value in item) + ";" + end)
    return "\n".join(lines)


def faces(items):
    lines = []
    for index, face in enumerate(items):
        end = ";" if index == len(items) - 1 else ","
        lines.append("    %d;%s;%s" % (len(face), ",".join(str(i) for i in face), end))
    return "\n".join(lines)


def material(name, colour, texture=None):
    red, green, blue = colour
    text = "  Material %s {\n" % name
    text += "    %s;%s;%s;1.000000;;\n" % (number(red), number(green), number(blue))
    text += "    8.000000;\n    0.200000;0.200000;0.200000;;\n    0.000000;0.000000;0.000000;;\n"
    if texture:
        text += '    TextureFilename { "%s"; }\n' % texture
    return text + "  }\n"


def matrix(values):
    return ",".join(number(value) for value in values) + ";;"


IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def rotation_z(angle):
    """Row-vector rotation about z: x' = x cos a - y sin a."""
    c, s = math.cos(angle), math.sin(angle)
    return [c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def multiply(a, b):
    return [sum(a[row * 4 + k] * b[k * 4 + column] for k in range(4)) for row in range(4) for column in range(4)]


def box(x0, y0, z0, x1, y1, z1):
    """The six faces of a box as quads (corners clockwise seen from outside,
    the winding of a left-handed space), with their normals and texture
    coordinates; face order -z, +x, +y, +z, -x, -y."""
    quads = [
        ([(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)], (0, 0, -1)),
        ([(x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0)], (1, 0, 0)),
        ([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], (0, 1, 0)),
        ([(x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1)], (0, 0, 1)),
        ([(x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1)], (-1, 0, 0)),
        ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0)),
    ]
    return quads


def quads_to_mesh(quads, first=0):
    positions, normals, uvs, triangles = [], [], [], []
    for corners, normal in quads:
        base = first + len(positions)
        positions += corners
        normals += [normal] * 4
        uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
        triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return positions, normals, uvs, triangles


def mesh_text(name, positions, normals, uvs, triangles, face_materials, materials, extra=""):
    text = "  Mesh %s {\n    %d;\n%s\n    %d;\n%s\n" % (
        name, len(positions), vectors(positions), len(triangles), faces(triangles))
    text += "    MeshNormals {\n    %d;\n%s\n    %d;\n%s\n    }\n" % (
        len(normals), vectors(normals), len(triangles), faces(triangles))
    text += "    MeshTextureCoords {\n    %d;\n%s\n    }\n" % (len(uvs), vectors(uvs))
    text += "    MeshMaterialList {\n    %d;\n    %d;\n    %s;\n" % (
        len(materials), len(face_materials), ",".join(str(m) for m in face_materials))
    for item in materials:
        text += item
    text += "    }\n" + extra + "  }\n"
    return text


def cube():
    positions, normals, uvs, triangles = quads_to_mesh(box(-1, -1, -1, 1, 1, 1))
    face_materials = [0] * 6 + [1] * 6
    materials = [material("CrateSide", (1, 1, 1), "crate_color.tga"), material("BlueSide", (0.1, 0.2, 0.9))]
    body = mesh_text("CubeMesh", positions, normals, uvs, triangles, face_materials, materials)
    return HEADER + "Frame Cube {\n  FrameTransformMatrix { %s }\n%s}\n" % (matrix(IDENTITY), body)


def pyramid(width, bottom, top):
    half = width / 2
    corners = [(-half, bottom, -half), (half, bottom, -half), (half, bottom, half), (-half, bottom, half)]
    apex = (0, top, 0)
    positions, normals, uvs, triangles = [], [], [], []
    for index in range(4):
        a, b = corners[index], corners[(index + 1) % 4]
        # Clockwise seen from outside: apex, b, a.
        ux, uy, uz = b[0] - apex[0], b[1] - apex[1], b[2] - apex[2]
        vx, vy, vz = a[0] - apex[0], a[1] - apex[1], a[2] - apex[2]
        nx, ny, nz = uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx
        length = math.sqrt(nx * nx + ny * ny + nz * nz)
        normal = (-nx / length, -ny / length, -nz / length)
        if normal[1] < 0:
            normal = tuple(-n for n in normal)
        base = len(positions)
        positions += [apex, b, a]
        normals += [normal] * 3
        uvs += [(0.5, 0), (1, 1), (0, 1)]
        triangles.append((base, base + 1, base + 2))
    base = len(positions)
    positions += [corners[0], corners[1], corners[2], corners[3]]
    normals += [(0, -1, 0)] * 4
    uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
    triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return positions, normals, uvs, triangles


def tree():
    # The sides of the box only: faces -z, +x, +z, -x.
    sides = box(-0.2, 0, -0.2, 0.2, 1.2, 0.2)
    trunk = quads_to_mesh([sides[0], sides[1], sides[3], sides[4]])
    crown = pyramid(2.0, 1.0, 3.0)
    offset = len(trunk[0])
    positions = trunk[0] + crown[0]
    normals = trunk[1] + crown[1]
    uvs = trunk[2] + crown[2]
    triangles = trunk[3] + [tuple(i + offset for i in t) for t in crown[3]]
    face_materials = [0] * len(trunk[3]) + [1] * len(crown[3])
    materials = [material("Bark", (1, 1, 1), "tree_color.tga"), material("Leaves", (1, 1, 1), "leaf_color.tga")]
    body = mesh_text("TreeMesh", positions, normals, uvs, triangles, face_materials, materials)
    return HEADER + "Frame Tree {\n  FrameTransformMatrix { %s }\n%s}\n" % (matrix(IDENTITY), body)


def ground():
    positions = [(-10, 0, 10), (10, 0, 10), (10, 0, -10), (-10, 0, -10)]
    normals = [(0, 1, 0)] * 4
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    triangles = [(0, 1, 2), (0, 2, 3)]
    body = mesh_text("GroundMesh", positions, normals, uvs, triangles, [0, 0], [material("Ground", (0.6, 0.6, 0.6))])
    return HEADER + "Frame Ground {\n  FrameTransformMatrix { %s }\n%s}\n" % (matrix(IDENTITY), body)


def figure():
    # Two boxes stacked: the lower one follows "Lower", the upper one
    # "Upper". The offset matrices take the mesh into each bone's space.
    lower = quads_to_mesh(box(-0.3, 0, -0.3, 0.3, 1, 0.3))
    upper = quads_to_mesh(box(-0.3, 1, -0.3, 0.3, 2, 0.3), len(lower[0]))
    positions = lower[0] + upper[0]
    normals = lower[1] + upper[1]
    uvs = lower[2] + upper[2]
    triangles = lower[3] + upper[3]
    face_materials = [0] * len(lower[3]) + [1] * len(upper[3])
    materials = [material("LowerPart", (0.9, 0.3, 0.1)), material("UpperPart", (0.2, 0.8, 0.9))]
    lower_indices = list(range(len(lower[0])))
    upper_indices = list(range(len(lower[0]), len(positions)))

    def weights(bone, indices, offset):
        return ('    SkinWeights {\n    "%s";\n    %d;\n    %s;\n    %s;\n    %s\n    }\n' % (
            bone, len(indices), ",".join(str(i) for i in indices),
            ",".join("1.000000" for _ in indices), matrix(offset)))

    skin = "    XSkinMeshHeader {\n    1;\n    1;\n    2;\n    }\n"
    skin += weights("Lower", lower_indices, IDENTITY)
    skin += weights("Upper", upper_indices, translation(0, -1, 0))
    body = mesh_text("FigureMesh", positions, normals, uvs, triangles, face_materials, materials, skin)

    text = HEADER
    text += "AnimTicksPerSecond {\n  4800;\n}\n"
    text += "Frame Root {\n  FrameTransformMatrix { %s }\n" % matrix(IDENTITY)
    text += "  Frame Lower {\n    FrameTransformMatrix { %s }\n" % matrix(IDENTITY)
    text += "    Frame Upper {\n      FrameTransformMatrix { %s }\n    }\n" % matrix(translation(0, 1, 0))
    text += "  }\n" + body + "}\n"

    def matrix_keys(frame, keys):
        lines = ",\n".join("      %d;16;%s" % (tick, matrix(values)) for tick, values in keys)
        return ("  Animation {\n    { %s }\n    AnimationKey {\n      4;\n      %d;\n%s;\n    }\n  }\n"
                % (frame, len(keys), lines))

    straight = translation(0, 1, 0)
    bent = multiply(rotation_z(math.pi / 2), translation(0, 1, 0))
    text += "AnimationSet Stand {\n"
    text += matrix_keys("Lower", [(0, IDENTITY), (4 * 4800, IDENTITY)])
    text += matrix_keys("Upper", [(0, straight), (4 * 4800, straight)])
    text += "}\n"
    text += "AnimationSet Bend {\n"
    text += matrix_keys("Lower", [(0, IDENTITY), (4800, IDENTITY)])
    text += matrix_keys("Upper", [(0, straight), (4800, bent)])
    text += "}\n"
    return text


def rotation_x(angle):
    """Row-vector rotation about x: y' = y cos a + z sin a."""
    c, s = math.cos(angle), math.sin(angle)
    return [1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1]


SOLDIER_FRAMES = [("Hips", IDENTITY), ("Body", translation(0, 1, 0)), ("Head", translation(0, 1, 0))]


def soldier_frames(inner=""):
    """The three nested frames, each bone's transform relative to its parent,
    with the text given inside the innermost."""
    text = ""
    for depth, (name, values) in enumerate(SOLDIER_FRAMES):
        text += "  " * depth + "Frame %s {\n" % name
        text += "  " * depth + "  FrameTransformMatrix { %s }\n" % matrix(values)
    text += inner
    for depth in reversed(range(len(SOLDIER_FRAMES))):
        text += "  " * depth + "}\n"
    return text


def soldier():
    legs = quads_to_mesh(box(-0.3, 0, -0.3, 0.3, 1, 0.3))
    torso = quads_to_mesh(box(-0.4, 1, -0.25, 0.4, 2, 0.25), len(legs[0]))
    head = quads_to_mesh(box(-0.2, 2, -0.2, 0.2, 2.5, 0.2), len(legs[0]) + len(torso[0]))
    parts = [legs, torso, head]
    positions = sum((part[0] for part in parts), [])
    normals = sum((part[1] for part in parts), [])
    uvs = sum((part[2] for part in parts), [])
    triangles = sum((part[3] for part in parts), [])
    face_materials = [0] * (len(legs[3]) + len(torso[3])) + [1] * len(head[3])
    materials = [material("Uniform", (1, 1, 1), "soldier_uniform.tga"),
                 material("Face", (1, 1, 1), "soldier_face.tga")]
    skin = "    XSkinMeshHeader {\n    1;\n    1;\n    3;\n    }\n"
    start = 0
    for (name, _), part, height in zip(SOLDIER_FRAMES, parts, (0, 1, 2)):
        indices = list(range(start, start + len(part[0])))
        start += len(part[0])
        skin += ('    SkinWeights {\n    "%s";\n    %d;\n    %s;\n    %s;\n    %s\n    }\n' % (
            name, len(indices), ",".join(str(i) for i in indices),
            ",".join("1.000000" for _ in indices), matrix(translation(0, -height, 0))))
    body = mesh_text("SoldierMesh", positions, normals, uvs, triangles, face_materials, materials, skin)
    return HEADER + "AnimTicksPerSecond {\n  4800;\n}\n" + soldier_frames(body)


def soldier_motion(name, keys):
    """A motion file: the frames and one animation set; the keys map each
    animated frame to its (seconds, matrix) pairs."""
    text = HEADER + "AnimTicksPerSecond {\n  4800;\n}\n" + soldier_frames()
    text += "AnimationSet %s {\n" % name
    for frame, frame_keys in keys.items():
        lines = ",\n".join("      %d;16;%s" % (round(seconds * 4800), matrix(values))
                           for seconds, values in frame_keys)
        text += ("  Animation {\n    { %s }\n    AnimationKey {\n      4;\n      %d;\n%s;\n    }\n  }\n"
                 % (frame, len(frame_keys), lines))
    return text + "}\n"


def soldier_files():
    body = translation(0, 1, 0)
    sway = multiply(rotation_z(math.pi / 6), body)
    bend = multiply(rotation_x(math.pi / 3), body)
    lifted = translation(0, 0.2, 0)
    idle = {"Body": [(0, body), (0.5, sway), (1, body), (2, body)]}
    attack = {"Body": [(0, body), (0.5, bend), (1, body)]}
    move = {"Hips": [(0, IDENTITY), (0.25, lifted), (0.5, IDENTITY), (0.75, lifted), (1, IDENTITY)]}
    uniform = [[(0, 0, 0, 0) if 2 <= y <= 5 else (150, 150, 150, 255) for x in range(8)] for y in range(8)]
    face = [[(230, 180, 140, 255) for _ in range(8)] for _ in range(8)]
    return {
        "soldier.x": soldier().encode("ascii"),
        "soldier_idle.x": soldier_motion("idle", idle).encode("ascii"),
        "soldier_attack.x": soldier_motion("attack", attack).encode("ascii"),
        "soldier_move.x": soldier_motion("move", move).encode("ascii"),
        "soldier_uniform.tga": tga_file(uniform),
        "soldier_face.tga": tga_file(face),
    }


# The colour textures of the map models' materials (4 x 4, one colour each),
# filled as the models are made.
MATERIAL_COLOURS = {}


def boxes_mesh(name, parts):
    """A mesh of boxes and pyramids, each ("box", corners, material) or
    ("pyramid", (width, bottom, top, x, z), material), with the materials in
    the order of their first use."""
    positions, normals, uvs, triangles, face_materials, materials, names = [], [], [], [], [], [], {}
    for kind, shape, (material_name, colour) in parts:
        if material_name not in names:
            names[material_name] = len(materials)
            materials.append(material(material_name, (1, 1, 1), material_name.lower() + ".tga"))
            MATERIAL_COLOURS[material_name.lower() + ".tga"] = colour
        if kind == "box":
            mesh = quads_to_mesh(box(*shape))
        else:
            width, bottom, top, x, z = shape
            p, n, u, t = pyramid(width, bottom, top)
            mesh = ([(a + x, b, c + z) for a, b, c in p], n, u, t)
        offset = len(positions)
        positions += mesh[0]
        normals += mesh[1]
        uvs += mesh[2]
        triangles += [tuple(i + offset for i in tri) for tri in mesh[3]]
        face_materials += [names[material_name]] * len(mesh[3])
    body = mesh_text(name + "Mesh", positions, normals, uvs, triangles, face_materials, materials)
    return HEADER + "Frame %s {\n  FrameTransformMatrix { %s }\n%s}\n" % (name, matrix(IDENTITY), body)


def city(culture, size):
    count = 2 * size + 1
    parts = []
    wall = ("Terracotta", (0.75, 0.35, 0.2)) if culture == "romangfx" else ("Marble", (0.92, 0.92, 0.88))
    roof = ("Roof", (0.45, 0.45, 0.5))
    for index in range(count):
        x = (index - (count - 1) / 2) * 8
        height = 4 + (index * 3) % 7
        parts.append(("box", (x - 3, 0, -3, x + 3, height, 3), wall))
        if culture == "greekgfx":
            parts.append(("pyramid", (6.5, height, height + 3, x, 0), roof))
    return boxes_mesh("City", parts)


def map_models():
    gold = ("Gold", (0.95, 0.8, 0.2))
    wood = ("Wood", (0.5, 0.33, 0.15))
    hull = ("Hull", (0.2, 0.15, 0.12))
    stone = ("Stone", (0.6, 0.6, 0.62))
    files = {}
    for culture in ("romangfx", "greekgfx"):
        for size in (1, 2, 3):
            files["%s_city_%d.x" % (culture, size)] = city(culture, size)
    files["capital.x"] = boxes_mesh("Capital", [("pyramid", (2, 0, 3, 0, 0), gold)])
    pier = ("box", (-1.5, 0, -0.5, 1.5, 0.3, 0.5), wood)
    files["harbour.x"] = boxes_mesh("Harbour", [pier])
    files["harbour_ships.x"] = boxes_mesh("Harbour", [pier, ("box", (-1, 0, 0.7, 1, 0.6, 1.3), hull)])
    files["harbour_blockade.x"] = boxes_mesh(
        "Blockade", [("box", (x - 0.6, 0, 1.6, x + 0.6, 0.5, 2.0), hull) for x in (-1.5, 0, 1.5)])
    files["manufactory_forum.x"] = boxes_mesh(
        "Manufactory", [("box", (-1, 0, -1, 1, 1.2, 0), stone)] +
        [("box", (x - 0.1, 0, 0.2, x + 0.1, 1.0, 0.4), stone) for x in (-0.75, -0.25, 0.25, 0.75)])
    # Three arches carrying the water channel.
    files["manufactory_aqueduct.x"] = boxes_mesh(
        "Manufactory", [("box", (-1.5, 0.9, -0.2, 1.5, 1.2, 0.2), stone)] +
        [("box", (x - 0.15, 0, -0.2, x + 0.15, 0.9, 0.2), stone) for x in (-1.35, -0.45, 0.45, 1.35)])
    files["construction_bar.x"] = boxes_mesh("ConstructionBar", [("box", (-2, 0, -0.05, 2, 0.5, 0.05), hull)])
    return {name: text.encode("ascii") for name, text in files.items()}


def rigid_actor(name, parts, textures, points=()):
    """An animated actor of one bone, "Root", carrying boxes and pyramids as
    boxes_mesh takes them; each material's texture is its own file in the
    kit's folder (textures maps file names to rows). Each point, a name and
    a place, is an empty frame under the root where effects attach."""
    positions, normals, uvs, triangles, face_materials, materials, names = [], [], [], [], [], [], {}
    for kind, shape, (material_name, colour) in parts:
        if material_name not in names:
            names[material_name] = len(materials)
            texture = name.lower() + "_" + material_name.lower() + ".tga"
            materials.append(material(material_name, (1, 1, 1), texture))
            texel = tuple(int(round(c * 255)) for c in colour)
            textures[texture] = [[texel + (255,) * (4 - len(texel))] * 4 for _ in range(4)]
        if kind == "box":
            mesh = quads_to_mesh(box(*shape))
        else:
            width, bottom, top, x, z = shape
            p, n, u, t = pyramid(width, bottom, top)
            mesh = ([(a + x, b, c + z) for a, b, c in p], n, u, t)
        offset = len(positions)
        positions += mesh[0]
        normals += mesh[1]
        uvs += mesh[2]
        triangles += [tuple(i + offset for i in tri) for tri in mesh[3]]
        face_materials += [names[material_name]] * len(mesh[3])
    indices = list(range(len(positions)))
    skin = "    XSkinMeshHeader {\n    1;\n    1;\n    1;\n    }\n"
    skin += ('    SkinWeights {\n    "Root";\n    %d;\n    %s;\n    %s;\n    %s\n    }\n' % (
        len(indices), ",".join(str(i) for i in indices), ",".join("1.000000" for _ in indices),
        matrix(IDENTITY)))
    body = mesh_text(name + "Mesh", positions, normals, uvs, triangles, face_materials, materials, skin)
    for point, place in points:
        body += "  Frame %s {\n    FrameTransformMatrix { %s }\n  }\n" % (point, matrix(translation(*place)))
    return (HEADER + "AnimTicksPerSecond {\n  4800;\n}\n" +
            "Frame Root {\n  FrameTransformMatrix { %s }\n%s}\n" % (matrix(IDENTITY), body))


def part_mesh(kind, shape):
    """One box or pyramid as boxes_mesh takes them."""
    if kind == "box":
        return quads_to_mesh(box(*shape))
    width, bottom, top, x, z = shape
    p, n, u, t = pyramid(width, bottom, top)
    return [(a + x, b, c + z) for a, b, c in p], n, u, t


def army_figure(textures):
    """The army's figure on the map: a soldier facing -z on the bones of the
    sample soldier ("Hips", "Body" at y = 1, "Head" at y = 2), so that the
    soldier's motions play it. Each part is (bone, kind, shape, material);
    the tunic and the crest are transparent (the owner's colour), the
    shield's face shows the owner's flag."""
    tunic = ("Tunic", (1, 1, 1, 0))
    leather = ("Leather", (0.36, 0.22, 0.12))
    bronze = ("Bronze", (0.80, 0.60, 0.25))
    skin = ("Skin", (0.90, 0.70, 0.55))
    wood = ("Wood", (0.50, 0.33, 0.15))
    flag_face = ("Flag", (0.9, 0.9, 0.9))
    parts = [
        ("Hips", "box", (-0.32, 0, -0.14, -0.06, 0.8, 0.14), leather),
        ("Hips", "box", (0.06, 0, -0.14, 0.32, 0.8, 0.14), leather),
        ("Hips", "box", (-0.34, 0.05, -0.17, -0.04, 0.45, 0.17), bronze),
        ("Hips", "box", (0.04, 0.05, -0.17, 0.34, 0.45, 0.17), bronze),
        ("Hips", "box", (-0.4, 0.7, -0.24, 0.4, 1.05, 0.24), tunic),
        ("Body", "box", (-0.42, 1.0, -0.26, 0.42, 1.85, 0.26), tunic),
        ("Body", "box", (-0.6, 1.05, -0.12, -0.42, 1.8, 0.12), skin),
        ("Body", "box", (0.42, 1.05, -0.12, 0.6, 1.8, 0.12), skin),
        ("Body", "box", (0.62, 0.1, -0.35, 0.72, 3.2, -0.25), wood),
        ("Body", "pyramid", (0.26, 3.2, 3.75, 0.67, -0.3), bronze),
        ("Body", "box", (-0.95, 0.55, -0.62, 0.25, 1.9, -0.5), bronze),
        ("Body", "box", (-0.87, 0.63, -0.68, 0.17, 1.82, -0.6), flag_face),
        ("Head", "box", (-0.2, 1.85, -0.2, 0.2, 2.3, 0.2), skin),
        ("Head", "box", (-0.24, 2.2, -0.24, 0.24, 2.45, 0.24), bronze),
        ("Head", "box", (-0.06, 2.45, -0.3, 0.06, 2.8, 0.3), tunic),
    ]
    bones = [name for name, _ in SOLDIER_FRAMES]
    positions, normals, uvs, triangles, face_materials, materials, names = [], [], [], [], [], [], {}
    by_bone = {bone: [] for bone in bones}
    for bone, kind, shape, (material_name, colour) in parts:
        if material_name not in names:
            names[material_name] = len(materials)
            texture = "armyfigure_" + material_name.lower() + ".tga"
            materials.append(material(material_name, (1, 1, 1), texture))
            texel = tuple(int(round(c * 255)) for c in colour)
            textures[texture] = [[texel + (255,) * (4 - len(texel))] * 4 for _ in range(4)]
        mesh = part_mesh(kind, shape)
        offset = len(positions)
        by_bone[bone] += range(offset, offset + len(mesh[0]))
        positions += mesh[0]
        normals += mesh[1]
        uvs += mesh[2]
        triangles += [tuple(i + offset for i in tri) for tri in mesh[3]]
        face_materials += [names[material_name]] * len(mesh[3])
    skin_text = "    XSkinMeshHeader {\n    1;\n    1;\n    3;\n    }\n"
    for bone, height in zip(bones, (0, 1, 2)):
        indices = by_bone[bone]
        skin_text += ('    SkinWeights {\n    "%s";\n    %d;\n    %s;\n    %s;\n    %s\n    }\n' % (
            bone, len(indices), ",".join(str(i) for i in indices),
            ",".join("1.000000" for _ in indices), matrix(translation(0, -height, 0))))
    body = mesh_text("ArmyFigureMesh", positions, normals, uvs, triangles, face_materials, materials, skin_text)
    return HEADER + "AnimTicksPerSecond {\n  4800;\n}\n" + soldier_frames(body)


def rigid_idle():
    """The "idle" motion of a one-bone actor: it stands still for a second."""
    text = HEADER + "AnimTicksPerSecond {\n  4800;\n}\n"
    text += "Frame Root {\n  FrameTransformMatrix { %s }\n}\n" % matrix(IDENTITY)
    text += "AnimationSet idle {\n"
    text += ("  Animation {\n    { Root }\n    AnimationKey {\n      4;\n      2;\n"
             "      0;16;%s,\n      4800;16;%s;\n    }\n  }\n" % (matrix(IDENTITY), matrix(IDENTITY)))
    return text + "}\n"


def unit_actor_files():
    """The map's actors beside the soldier: the army's figure, the siege camp, a navy's
    trireme (with five gun points along its sides), the army's banner (its pole and its flag) and the barbarians'
    loot wagon."""
    canvas = ("Canvas", (0.85, 0.8, 0.65))
    wood = ("Wood", (0.5, 0.33, 0.15))
    hull = ("Hull", (0.3, 0.2, 0.12))
    cloth = ("Flag", (1, 1, 1))
    sail = ("Sail", (1, 1, 1, 0))
    bronze = ("Bronze", (0.8, 0.6, 0.25))
    shield = ("Shield", (0.7, 0.15, 0.1))
    stone = ("Stone", (0.6, 0.6, 0.62))
    gold = ("Loot", (0.85, 0.65, 0.1))
    textures = {}
    actors = {
        "siege_camp": rigid_actor("SiegeCamp", [("pyramid", (1.5, 0, 1.5, x, 0), canvas) for x in (-1, 1)] +
                                  [("box", (-0.05, 0, 0.8, 0.05, 2.2, 0.9), wood)], textures),
        "trireme": rigid_actor("Trireme", [("box", (-2, 0, -0.5, 2, 0.6, 0.5), hull),
                                           ("box", (-1.9, 0.6, -0.45, 1.9, 0.7, 0.45), wood),
                                           ("box", (2, 0.05, -0.12, 2.6, 0.3, 0.12), bronze),
                                           ("box", (-2.3, 0.5, -0.3, -2, 1.1, 0.3), hull)] +
                               [("box", (x - 0.05, 0.25, z0, x + 0.05, 0.35, z1), wood)
                                for x in (-1.4, -0.7, 0.0, 0.7, 1.4) for z0, z1 in ((-1.2, -0.5), (0.5, 1.2))] +
                               [("box", (-0.05, 0.7, -0.05, 0.05, 3.2, 0.05), wood),
                                ("box", (-0.08, 1.2, -1.0, 0.0, 2.9, 1.0), sail)], textures,
                               # The guns along the sides, by turns port and starboard.
                               [("vlm_small_arms_fire_%d" % (i + 1), (-1.6 + 0.8 * i, 0.6, 0.5 if i % 2 else -0.5))
                                for i in range(5)]),
        "loot_wagon": rigid_actor(
            "LootWagon", [("box", (-1.2, 0.4, -0.6, 1.2, 0.9, 0.6), wood)] +
            [("box", (x - 0.3, 0, z - 0.08, x + 0.3, 0.6, z + 0.08), hull) for x in (-0.8, 0.8) for z in (-0.7, 0.7)] +
            [("pyramid", (1.0, 0.9, 1.6, 0, 0), gold)], textures),
        "banner_pole": rigid_actor("BannerPole", [("box", (-0.05, 0, -0.05, 0.05, 3.4, 0.05), wood)], textures),
        "banner_flag": rigid_actor("BannerFlag", [("box", (0.05, 2.0, -0.03, 1.65, 3.2, 0.03), cloth)], textures),
        "construction_army": rigid_actor(
            "ConstructionArmy", [("box", (x - 0.05, 0, -0.05, x + 0.05, 2.5, 0.05), wood) for x in (-0.6, -0.2)] +
            [("box", (0.2, 0, -0.4, 0.3, 1.2, 0.4), shield)], textures),
        "construction_navy": rigid_actor(
            "ConstructionNavy", [("box", (-1.8, 0, -0.6, 1.8, 0.2, 0.6), wood),
                                 ("box", (-1.5, 0.2, -0.4, 1.5, 0.7, 0.4), hull)], textures),
        "construction_build": rigid_actor(
            "ConstructionBuild", [("box", (x - 0.05, 0, z - 0.05, x + 0.05, 2.4, z + 0.05), wood)
                                  for x in (-1, 1) for z in (-1, 1)] +
            [("box", (-0.8, 0, -0.8, 0.8, 1.0, 0.8), stone)], textures),
        "construction_colony": rigid_actor(
            "ConstructionColony", [("box", (1.5 * math.cos(a) - 0.08, 0, 1.5 * math.sin(a) - 0.08,
                                            1.5 * math.cos(a) + 0.08, 1.2, 1.5 * math.sin(a) + 0.08), wood)
                                   for a in (i * math.pi / 4 for i in range(8))] +
            [("pyramid", (1.2, 0, 1.0, 0, 0), canvas)], textures),
    }
    files = {"army_figure.x": army_figure(textures).encode("ascii")}
    for name, text in actors.items():
        files[name + ".x"] = text.encode("ascii")
        files[name + "_idle.x"] = rigid_idle().encode("ascii")
    for name, rows in textures.items():
        files[name] = tga_file(rows)
    return files


# The countries' colours (country_colors.txt) for their flags.
FLAG_COLOURS = {
    "REB": ((90, 90, 90), (60, 60, 60)),
    "PIR": ((20, 20, 20), (240, 240, 240)),
    "BAR": ((130, 110, 80), (90, 60, 30)),
    "ALD": ((180, 40, 40), (230, 190, 60)),
    "EAS": ((120, 150, 60), (80, 60, 30)),
    "NOR": ((60, 80, 170), (230, 190, 60)),
    "RED": ((200, 160, 60), (40, 40, 40)),
    "WES": ((110, 60, 150), (230, 230, 230)),
    "TRN": ((200, 190, 150), (70, 90, 120)),
}

# The trade goods' colours (tradegoods.txt) for their signs.
GOODS_COLOURS = {
    "grain": (220, 200, 60), "wine": (120, 20, 60), "iron": (110, 110, 120), "horses": (150, 100, 50),
    "elephants": (160, 160, 150), "timber": (60, 110, 40), "papyrus": (200, 190, 140),
}


def flag(first, second):
    return [[(*(second if 12 <= y < 20 else first), 255) for x in range(32)] for y in range(32)]


def sign(colour):
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            row.append((*colour, 255) if d < 6 else (40, 30, 20, 255) if d < 7.5 else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gfx", "models")
    os.makedirs(folder, exist_ok=True)
    crate = [[(90, 45, 10, 255) if min(x, y, 15 - x, 15 - y) < 2 else (255, 150, 40, 255) for x in range(16)]
             for y in range(16)]
    bark = [[(110, 70, 30, 255) if (x + y) % 3 else (80, 50, 20, 255) for x in range(8)] for y in range(8)]
    leaves = [[(40, 150, 50, 255) if (x * 3 + y) % 4 else (30, 110, 40, 255) for x in range(8)] for y in range(8)]
    flat = [[(128, 128, 255, 255) for _ in range(8)] for _ in range(8)]
    files = {
        "cube.x": cube().encode("ascii"),
        "tree.x": tree().encode("ascii"),
        "figure.x": figure().encode("ascii"),
        "ground.x": ground().encode("ascii"),
        "crate_color.tga": tga_file(crate),
        "crate_normal.tga": tga_file(flat),
        "tree_color.tga": tga_file(bark),
        "tree_normal.tga": tga_file(flat),
        "leaf_color.tga": tga_file(leaves),
        "leaf_normal.tga": tga_file(flat),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    mapmodels = os.path.join(folder, "map")
    os.makedirs(mapmodels, exist_ok=True)
    for name, data in map_models().items():
        with open(os.path.join(mapmodels, name), "wb") as out:
            out.write(data)
    for name, colour in sorted(MATERIAL_COLOURS.items()):
        texel = tuple(int(round(c * 255)) for c in colour) + (255,)
        with open(os.path.join(mapmodels, name), "wb") as out:
            out.write(tga_file([[texel] * 4 for _ in range(4)]))
    flags = os.path.join(folder, "..", "flags")
    os.makedirs(flags, exist_ok=True)
    for tag, (first, second) in FLAG_COLOURS.items():
        with open(os.path.join(flags, tag + ".tga"), "wb") as out:
            out.write(tga_file(flag(first, second)))
    goods = os.path.join(folder, "..", "tradegoods")
    os.makedirs(goods, exist_ok=True)
    for name, colour in GOODS_COLOURS.items():
        with open(os.path.join(goods, name + ".tga"), "wb") as out:
            out.write(tga_file(sign(colour)))
    anims = os.path.join(folder, "..", "anims")
    os.makedirs(anims, exist_ok=True)
    for name, data in list(soldier_files().items()) + list(unit_actor_files().items()):
        with open(os.path.join(anims, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
