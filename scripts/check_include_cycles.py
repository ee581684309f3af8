#!/usr/bin/env python3
"""Reports cycles between the source units of src/: a unit is a file pair (Foo.h, Foo.cpp), and
unit A depends on unit B when a file of A includes B's header. Exits 1 when there is a cycle.

Usage: check_include_cycles.py [source folder, default: src beside this script's folder]
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".cpp"}


def units_of(root):
    """Maps each unit (path without suffix, relative to root) to its files."""
    units = {}
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            unit = path.relative_to(root).with_suffix("").as_posix()
            units.setdefault(unit, []).append(path)
    return units


def resolve(include, including_file, root, units):
    """The unit an include names: beside the including file first, then from root."""
    for base in (including_file.parent, root):
        candidate = (base / include).resolve()
        try:
            unit = candidate.relative_to(root.resolve()).with_suffix("").as_posix()
        except ValueError:
            continue
        if unit in units and candidate.is_file():
            return unit
    return None


def dependencies(root, units):
    graph = {unit: set() for unit in units}
    for unit, files in units.items():
        for path in files:
            for include in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                target = resolve(include, path, root, units)
                if target and target != unit:
                    graph[unit].add(target)
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iteratively; returns the components of more than one unit."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))
    return components


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    units = units_of(root)
    graph = dependencies(root, units)
    cycles = strongly_connected(graph)
    for component in cycles:
        members = set(component)
        print("cycle between source units:")
        for unit in component:
            for target in sorted(graph[unit] & members):
                print(f"  {unit} -> {target}")
    if cycles:
        return 1
    print(f"no cycles among {len(units)} source units")
    return 0


if __name__ == "__main__":
    sys.exit(main())
