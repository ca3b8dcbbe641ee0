#!/usr/bin/env python3
"""Prints how the source folders include each other.

Reads the project's own includes ("folder/file.hpp") of every .cpp and .hpp
in the layer folders and prints, for each pair of folders, how many
includes lead from the first to the second, then every include that points
up the layers (platform -> concurrency -> codec -> archive -> frontend and
tool), every include of a program (frontend, tool) that reaches past the
library's face (FACE) into its inner headers, and every knot: units (foo.hpp
with its foo.cpp) that depend on each other in a circle. With --check it
prints only what breaks the order and exits 1 when anything does.

Usage: scripts/include_graph.py [--check]
"""
import pathlib
import re
import sys

LAYERS = {"platform": 0, "concurrency": 1, "codec": 2, "archive": 3, "frontend": 4, "tool": 4}
# The programs reach the library through these headers and the platform
# layer alone; the rest of archive/, and the codec and concurrency layers,
# are the library's own.
PROGRAMS = ("frontend", "tool")
FACE = {
    "archive/archive.hpp",
    "archive/console_name.hpp",
    "archive/output_file.hpp",
    "archive/result_code.hpp",
    "archive/safe_path.hpp",
    "archive/extraction/extraction_run.hpp",
    "archive/writing/byte_sink.hpp",
    "archive/writing/replacing_file.hpp",
    "archive/writing/sfx_assembly.hpp",
    "archive/writing/writer.hpp",
    "archive/writing/writer_error.hpp",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path):
    top = path.split("/", 1)[0]
    return top if top in LAYERS else None


def includes(root):
    graph = {}
    for folder in LAYERS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".cpp", ".hpp"):
                continue
            name = source.relative_to(root).as_posix()
            graph[name] = [target for target in INCLUDE.findall(source.read_text(errors="replace"))
                           if folder_of(target) is not None]
    return graph


def upward(graph):
    found = []
    for source, targets in graph.items():
        for target in targets:
            here, there = folder_of(source), folder_of(target)
            if LAYERS[there] > LAYERS[here] or (LAYERS[there] == LAYERS[here] and here != there):
                found.append((source, target))
    return found


def past_the_face(graph):
    found = []
    for source, targets in graph.items():
        here = folder_of(source)
        if here not in PROGRAMS:
            continue
        for target in targets:
            if folder_of(target) not in ("platform", here) and target not in FACE:
                found.append((source, target))
    return found


def unit_of(path):
    return path.rsplit(".", 1)[0]


def unit_cycles(graph):
    """Knots: units (foo.hpp with foo.cpp) that depend on each other in a circle."""
    depends = {}
    for source, targets in graph.items():
        unit = unit_of(source)
        depends.setdefault(unit, set()).update(unit_of(t) for t in targets if unit_of(t) != unit)
    cycles, seen = [], set()

    def visit(unit, stack):
        for target in sorted(depends.get(unit, ())):
            if target in stack:
                cycle = stack[stack.index(target):]
                key = frozenset(cycle)
                if key not in seen:
                    seen.add(key)
                    cycles.append(cycle + [target])
            elif len(stack) < 12:
                visit(target, stack + [target])

    for unit in sorted(depends):
        visit(unit, [unit])
    return cycles


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    graph = includes(root)
    wrong = upward(graph)
    inner = past_the_face(graph)
    cycles = unit_cycles(graph)
    if "--check" not in sys.argv:
        counts = {}
        for source, targets in graph.items():
            for target in targets:
                pair = (folder_of(source), folder_of(target))
                counts[pair] = counts.get(pair, 0) + 1
        for (here, there), count in sorted(counts.items(), key=lambda item: (LAYERS[item[0][0]], item[0])):
            print(f"{here:>11} -> {there:<11} {count}")
    for source, target in wrong:
        print(f"up the layers: {source} includes {target}")
    for source, target in inner:
        print(f"past the face: {source} includes {target}")
    for cycle in cycles:
        print("knot: " + " -> ".join(cycle))
    return 1 if (wrong or inner or cycles) and "--check" in sys.argv else 0


if __name__ == "__main__":
    sys.exit(main())
