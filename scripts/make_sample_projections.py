#!/usr/bin/env python3
"""Writes the pictures of the sample projections (data/gfx/projections),
made here from plain numbers: rings on a transparent square, drawn onto the
map under a selected army or a target province.

  selection.tga   64 x 64: a white ring (radii 24 to 30) with a soft edge
  legal.tga       64 x 64: the same ring in green
  illegal.tga     64 x 64: the same ring in red, crossed by a red bar

Usage: scripts/make_sample_projections.py [folder]
(default: data/gfx/projections beside scripts/)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_models import tga_file  # noqa: E402

SIZE = 64


def ring(colour, crossed=False):
    red, green, blue = colour
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            distance = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
            # Full inside the ring, falling off over one pixel at its edges.
            inside = min(distance - 23.5, 30.5 - distance)
            alpha = max(0.0, min(1.0, inside))
            if crossed and abs(x - y) <= 2 and 8 <= x <= SIZE - 8:
                alpha = 1.0
            row.append((red, green, blue, int(round(alpha * 255))))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gfx", "projections")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "selection.tga": ring((255, 255, 255)),
        "legal.tga": ring((40, 220, 60)),
        "illegal.tga": ring((230, 40, 30), crossed=True),
    }
    for name, rows in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(tga_file(rows))


if __name__ == "__main__":
    main()
