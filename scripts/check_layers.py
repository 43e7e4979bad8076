#!/usr/bin/env python3
"""Checks that the libraries are layered one way.

Usage: check_layers.py <graphviz file> [<source root>]

The graphviz file is CMake's `--graphviz` output for a configured build tree.
Fails (exit status 1, one line per fault) when
- the static libraries link each other in a cycle,
- a library under engine/ links a library under game/, or
- a file under engine/ includes a header under game/.
"""

import pathlib
import re
import sys

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \];')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
LIBRARY = re.compile(r'tarn_library\(\s*(\w+)')
GAME_INCLUDE = re.compile(r'^\s*#\s*include\s*"game/')


def read_links(graph_file):
    """The static libraries and the links between them."""
    names = {}
    links = {}
    for line in graph_file.read_text().splitlines():
        node = NODE.match(line)
        if node and node.group(3) == "octagon":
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


def libraries_under(root, folder):
    """The libraries whose CMakeLists.txt lies under root/folder."""
    found = set()
    for lists in (root / folder).rglob("CMakeLists.txt"):
        found.update(LIBRARY.findall(lists.read_text()))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    graph_file = pathlib.Path(sys.argv[1])
    root = pathlib.Path(sys.argv[2] if len(sys.argv) == 3 else ".")
    faults = []

    libraries, links = read_links(graph_file)
    if not libraries:
        sys.exit(f"{graph_file}: no libraries found")
    for group in find_cycles(libraries, links):
        faults.append("libraries link each other in a cycle: " + ", ".join(group))

    engine = libraries_under(root, "engine")
    game = libraries_under(root, "game")
    for library in sorted(engine):
        for target in sorted(links.get(library, set()) & game):
            faults.append(f"engine library {library} links game library {target}")

    for source in sorted((root / "engine").rglob("*")):
        if source.suffix not in (".h", ".cpp", ".inc"):
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            if GAME_INCLUDE.match(line):
                faults.append(f"{source.relative_to(root)}:{number}: engine file includes a game header")

    for fault in faults:
        print(f"layers: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
