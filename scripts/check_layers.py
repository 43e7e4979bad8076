#!/usr/bin/env python3
"""Checks that the libraries are layered one way.

Usage: check_layers.py <graphviz file> [<source root>]

The graphviz file is CMake's `--graphviz` output for a configured build tree.
Fails (exit status 1, one line per fault) when
- the libraries link each other in a cycle,
- a library links a library that is not below it in the layer order,
- a file under engine/ includes a header under game/, or
- a library's source (a file outside the tests/ folders) includes a header of
  a layer that is not below its own. The one exception is the boundary
  between the definitions and the world: a definition reads what the world
  declares for it (a country's tag, a condition, a scope, a unit type), so
  game/definitions may include a header of the world that declares only,
  one without a source file of its own beside it.

The layer order, lowest first: engine/platform/os < engine/platform <
engine/script < {engine/session, engine/platform/audio,
engine/graphics/device < engine/graphics} < engine/platform/application <
engine/gui < game/definitions < the world < game/render < game/interface <
game/lobby < game/tools. The folders within braces are not ordered among
themselves: they use none of each other. The animation kit,
engine/graphics/animationkit, stands on engine/graphics/device (its
vectors, matrices and ".x" reader), below engine/graphics. The world is the one library (`world`) of the running
game's simulation: every folder under game/ that the order does not name
(game/map, game/country, game/character, game/military, game/state ...)
belongs to it, and its folders use each other freely.
"""

import pathlib
import re
import sys

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \];')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
LIBRARY = re.compile(r'tarn_library\(\s*(\w+)')
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|game)/[^"]+)"')
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")

# Each layer with the layers directly below it.
ENGINE_LAYERS = {
    "engine/platform/os": [],
    "engine/platform": ["engine/platform/os"],
    "engine/script": ["engine/platform"],
    "engine/session": ["engine/script"],
    "engine/platform/audio": ["engine/script"],
    "engine/graphics/device": ["engine/script"],
    "engine/graphics/animationkit": ["engine/graphics/device"],
    "engine/graphics": ["engine/graphics/device", "engine/graphics/animationkit"],
    "engine/platform/application": ["engine/session", "engine/platform/audio", "engine/graphics"],
    "engine/gui": ["engine/platform/application"],
}
# The game's layers, lowest first; every game folder not named here is part
# of the world.
WORLD = "game/world"
GAME_LAYERS = ["game/definitions", WORLD, "game/render", "game/interface", "game/lobby", "game/tools"]


def layer_of(path):
    """The layer of a path relative to the source root ("engine/graphics",
    "game/map" ...), or None outside engine/ and game/."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 3 or parts[0] not in ("engine", "game"):
        return None
    if parts[0] == "game":
        folder = "/".join(parts[:2])
        return folder if folder in GAME_LAYERS else WORLD
    nested = "/".join(parts[:3])
    return nested if nested in ENGINE_LAYERS else "/".join(parts[:2])


def engine_layers_below(layer):
    """Every engine layer below an engine layer (none below a folder the
    order does not name)."""
    below = set()
    pending = list(ENGINE_LAYERS.get(layer, []))
    while pending:
        lower = pending.pop()
        if lower not in below:
            below.add(lower)
            pending.extend(ENGINE_LAYERS[lower])
    return below


def may_use(user, used):
    """True when a file or library of layer `user` may use layer `used`."""
    if user == used:
        return True
    if user.startswith("engine/"):
        return used in engine_layers_below(user)
    if used.startswith("engine/"):
        return True
    return GAME_LAYERS.index(used) < GAME_LAYERS.index(user)


def read_links(graph_file):
    """The libraries (static, or shared in a tree built with shared libraries)
    and the links between them."""
    names = {}
    links = {}
    for line in graph_file.read_text().splitlines():
        node = NODE.match(line)
        if node and node.group(3) in ("octagon", "doubleoctagon"):
            names[node.group(1)] = node.group(2)
            continue
        edge = EDGE.match(line)
        if edge and edge.group(1) in names and edge.group(2) in names:
            links.setdefault(names[edge.group(1)], set()).add(names[edge.group(2)])
    return set(names.values()), links


def find_cycles(libraries, links):
    """The groups of libraries that reach each other through links (the
    strongly connected components with more than one member, or a library
    linking itself), each sorted."""
    index = {}
    lowest = {}
    stack = []
    on_stack = set()
    groups = []

    def visit(library):
        index[library] = lowest[library] = len(index)
        stack.append(library)
        on_stack.add(library)
        for target in sorted(links.get(library, ())):
            if target not in index:
                visit(target)
                lowest[library] = min(lowest[library], lowest[target])
            elif target in on_stack:
                lowest[library] = min(lowest[library], index[target])
        if lowest[library] == index[library]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == library:
                    break
            if len(group) > 1 or library in links.get(library, ()):
                groups.append(sorted(group))

    for library in sorted(libraries):
        if library not in index:
            visit(library)
    return groups


def library_layers(root):
    """The layer of each library, from the folder of the CMakeLists.txt that
    declares it; the world's library is the world's."""
    layers = {"world": WORLD}
    for top in ("engine", "game"):
        for lists in sorted((root / top).rglob("CMakeLists.txt")):
            layer = layer_of(lists.parent.relative_to(root).as_posix() + "/CMakeLists.txt")
            for library in LIBRARY.findall(lists.read_text()):
                layers[library] = layer
    return layers


def link_faults(libraries, links, layers):
    faults = []
    for group in find_cycles(libraries, links):
        faults.append("libraries link each other in a cycle: " + ", ".join(group))
    for library in sorted(libraries & layers.keys()):
        for target in sorted(links.get(library, set()) & layers.keys()):
            if not may_use(layers[library], layers[target]):
                faults.append(f"library {library} ({layers[library]}) links {target} ({layers[target]}), "
                              "which is not below it")
    return faults


def include_faults(root):
    faults = []
    for top in ("engine", "game"):
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES:
                continue
            relative = source.relative_to(root).as_posix()
            user = layer_of(relative)
            in_tests = "tests" in source.relative_to(root).parts
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                include = INCLUDE.match(line)
                if not include:
                    continue
                header = include.group(1)
                used = layer_of(header)
                if top == "engine" and header.startswith("game/"):
                    faults.append(f"{relative}:{number}: engine file includes a game header")
                elif in_tests or used is None or may_use(user, used):
                    continue
                elif user == "game/definitions" and used == WORLD and not has_source(root, header):
                    continue
                else:
                    faults.append(f"{relative}:{number}: {user} includes {header}, which is not below it")
    return faults


def has_source(root, header):
    """True when a source file of the header's name lies beside it."""
    path = root / header
    return path.suffix == ".h" and path.with_suffix(".cpp").exists()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    graph_file = pathlib.Path(sys.argv[1])
    root = pathlib.Path(sys.argv[2] if len(sys.argv) == 3 else ".")

    libraries, links = read_links(graph_file)
    if not libraries:
        sys.exit(f"{graph_file}: no libraries found")
    faults = link_faults(libraries, links, library_layers(root))
    faults += include_faults(root)

    for fault in faults:
        print(f"layers: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
