#!/usr/bin/env python3
"""Writes the sample city-view scene (data/gfx/cityview) from plain numbers,
in the text form of ".x" files, with the shapes of make_sample_models.py:

  scenes/romangfx/positions.x   the frames of the "romangfx" scene: the
                root "SCENE_ROOT" holding every model frame, the cameras
                "camera_main", "camera_temple", "camera_university" and the
                targets "target_main", "target_temple", "target_university",
                the frames that are no models ("persp", "top", "water_0",
                "groundPlane_transform") and these models ("<type>_<n>"):
                  forum_0         in front, on the line of sight of the
                                  main camera, before temple_0
                  Forum_0         a second frame of that name (another
                                  case): only the first counts
                  temple_0, add0_temple_0, add2_temple_0  the temple and two
                                  further parts, with no add1 between them
                  replace_temple_0  what stands there while it is not built
                  houses0_0, houses1_0, houses2_0  three house levels
                  fort1_0, fort2_0  two fort levels
                  terrain_farmland_0, terrain_forest_0  the ground
                  trees_farmland_0, trees_forest_0  their trees
                  shore_farmland_0  the ground of a coastal city
                  antiwater_0     a dike (a model, although it holds water_0)
                  seaplane_0      the water plane, to the right
                  skybox_0        the backdrop far behind
                  wall_0          a name whose mesh exists nowhere
                  nounderscore    a model name without '_'
  objects/romangfx/*.x          meshes of that scene only: forum (also
                in common: the scene's wins), temple and its parts
  objects/common/*.x            meshes every scene shares

Distances are large (the view's near plane lies 1500 in front of the
camera): the ground is 16000 wide, the temple 1400 high.

Usage: scripts/make_sample_cityview.py [folder]
(default: data/gfx/cityview beside scripts/)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_models import HEADER, IDENTITY, box, material, matrix, mesh_text, quads_to_mesh, translation  # noqa: E402


def solid(name, boxes, colour):
    """A mesh of boxes, all one plain material of the colour."""
    positions, normals, uvs, triangles = [], [], [], []
    for corners in boxes:
        part = quads_to_mesh(box(*corners), len(positions))
        positions += part[0]
        normals += part[1]
        uvs += part[2]
        triangles += part[3]
    body = mesh_text(name + "Mesh", positions, normals, uvs, triangles, [0] * len(triangles),
                     [material(name + "Colour", colour)])
    return HEADER + "Frame %s {\n  FrameTransformMatrix { %s }\n%s}\n" % (name, matrix(IDENTITY), body)


def plane(name, x0, z0, x1, z1, y, colour):
    positions = [(x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0)]
    normals = [(0, 1, 0)] * 4
    uvs = [(0, 0), (4, 0), (4, 4), (0, 4)]
    triangles = [(0, 1, 2), (0, 2, 3)]
    body = mesh_text(name + "Mesh", positions, normals, uvs, triangles, [0, 0], [material(name + "Colour", colour)])
    return HEADER + "Frame %s {\n  FrameTransformMatrix { %s }\n%s}\n" % (name, matrix(IDENTITY), body)


def backdrop(name, colour):
    """A wall facing -z (towards the camera), 60000 wide and 20000 high."""
    positions = [(-30000, 20000, 0), (30000, 20000, 0), (30000, -2000, 0), (-30000, -2000, 0)]
    normals = [(0, 0, -1)] * 4
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    triangles = [(0, 1, 2), (0, 2, 3)]
    body = mesh_text(name + "Mesh", positions, normals, uvs, triangles, [0, 0], [material(name + "Colour", colour)])
    return HEADER + "Frame %s {\n  FrameTransformMatrix { %s }\n%s}\n" % (name, matrix(IDENTITY), body)


def frame(name, values, depth=1, inner=""):
    pad = "  " * depth
    return "%sFrame %s {\n%s  FrameTransformMatrix { %s }\n%s%s}\n" % (pad, name, pad, matrix(values), inner, pad)


# Model frames of the scene: name and place.
MODELS = [
    ("forum_0", (0, 0, -1000)),
    ("Forum_0", (3000, 0, 3000)),
    ("temple_0", (0, 0, 1100)),
    ("add0_temple_0", (-900, 0, 1100)),
    ("add2_temple_0", (900, 0, 1100)),
    ("replace_temple_0", (0, 0, 1100)),
    ("houses0_0", (-2600, 0, -600)),
    ("houses1_0", (-2600, 0, 600)),
    ("houses2_0", (-2600, 0, 1800)),
    ("fort1_0", (2400, 0, -1400)),
    ("fort2_0", (2400, 0, -1400)),
    ("terrain_farmland_0", (0, 0, 0)),
    ("terrain_forest_0", (0, 0, 0)),
    ("trees_farmland_0", (0, 0, 0)),
    ("trees_forest_0", (0, 0, 0)),
    ("shore_farmland_0", (0, 0, 0)),
    ("antiwater_0", (3800, 0, 0)),
    ("seaplane_0", (0, 0, 0)),
    ("skybox_0", (0, 0, 16000)),
    ("wall_0", (0, 0, 0)),
    ("nounderscore", (0, 0, 0)),
]


def positions():
    inner = "".join(frame(name, translation(*place), 2) for name, place in MODELS)
    text = HEADER
    text += "Frame SCENE_ROOT {\n  FrameTransformMatrix { %s }\n%s}\n" % (matrix(IDENTITY), inner)
    text += frame("camera_main", translation(0, 1800, -5000), 0)
    text += frame("target_main", translation(0, 300, 0), 0)
    text += frame("camera_temple", translation(0, 1400, -1400), 0)
    text += frame("target_temple", translation(0, 600, 1100), 0)
    text += frame("camera_university", translation(-2000, 1200, -2500), 0)
    text += frame("target_university", translation(-2600, 200, 600), 0)
    text += frame("persp", translation(0, 5000, -9000), 0)
    text += frame("top", translation(0, 9000, 0), 0)
    text += frame("water_0", translation(0, 0, 0), 0)
    text += frame("groundPlane_transform", IDENTITY, 0)
    return text


def scene_objects():
    """The meshes of the scene's own folder."""
    return {
        "forum.x": solid("Forum", [(-500, 0, -250, 500, 700, 250), (-400, 700, -200, 400, 800, 200)], (0.85, 0.8, 0.7)),
        "temple.x": solid("Temple", [(-450, 0, -300, 450, 1100, 300), (-500, 1100, -350, 500, 1400, 350)],
                          (0.95, 0.92, 0.85)),
        "add0_temple.x": solid("TempleStoa", [(-250, 0, -250, 250, 600, 250)], (0.8, 0.75, 0.65)),
        "add2_temple.x": solid("TempleAltar", [(-200, 0, -200, 200, 400, 200)], (0.75, 0.3, 0.25)),
        "replace_temple.x": solid("TempleSite", [(-450, 0, -300, 450, 60, 300)], (0.55, 0.45, 0.35)),
    }


def common_objects():
    """The meshes every scene shares."""
    houses = [(x, 0, z, x + 500, 450, z + 400) for x in (-600, 0) for z in (-300, 200)]
    return {
        # Never used by the sample scene, which has a forum of its own.
        "forum.x": solid("CommonForum", [(-100, 0, -100, 100, 100, 100)], (1, 0, 1)),
        "houses0.x": solid("Houses0", houses[:1], (0.8, 0.45, 0.3)),
        "houses1.x": solid("Houses1", houses[:2], (0.75, 0.4, 0.3)),
        "houses2.x": solid("Houses2", houses, (0.7, 0.35, 0.25)),
        "fort1.x": solid("Fort1", [(-600, 0, -100, 600, 500, 100)], (0.5, 0.5, 0.5)),
        "fort2.x": solid("Fort2", [(-700, 0, -150, 700, 800, 150), (-700, 800, -150, -500, 1000, 150)],
                         (0.4, 0.4, 0.45)),
        "terrain_farmland.x": plane("Farmland", -8000, -8000, 3200, 8000, 0, (0.45, 0.6, 0.3)),
        "terrain_forest.x": plane("Forest", -8000, -8000, 3200, 8000, 0, (0.2, 0.4, 0.2)),
        "trees_farmland.x": solid("FarmTrees", [(-5000, 0, 3000, -4700, 700, 3300), (-4000, 0, -3000, -3700, 700, -2700)],
                                  (0.25, 0.5, 0.2)),
        "trees_forest.x": solid("ForestTrees", [(x, 0, 3000, x + 300, 900, 3300) for x in range(-6000, 0, 900)],
                                (0.1, 0.35, 0.15)),
        "shore_farmland.x": plane("Shore", -8000, -8000, 3400, 8000, 2, (0.8, 0.75, 0.5)),
        "antiwater.x": solid("Dike", [(-200, 0, -6000, 200, 150, 6000)], (0.6, 0.55, 0.45)),
        "seaplane.x": plane("Sea", 3200, -9000, 12000, 9000, 5, (0.2, 0.4, 0.7)),
        "skybox.x": backdrop("Sky", (0.45, 0.65, 0.95)),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gfx", "cityview")
    outputs = {os.path.join("scenes", "romangfx", "positions.x"): positions()}
    for name, text in scene_objects().items():
        outputs[os.path.join("objects", "romangfx", name)] = text
    for name, text in common_objects().items():
        outputs[os.path.join("objects", "common", name)] = text
    for path, text in outputs.items():
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(text.encode("ascii"))


if __name__ == "__main__":
    main()
