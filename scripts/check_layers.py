#!/usr/bin/env python3
"""Checks that the folders under src/ include only folders below them, and that the README's
layer table names exactly the folders each one includes. Prints the graph between folders.

Usage: check_layers.py [REPO]   (exit 1 on any upward include or disagreement)
"""
import pathlib
import re
import sys

# Lowest first; a folder may include only folders of a lower rank. ui and cli share a rank and
# may not include each other.
RANKS = {"base": 0, "text": 1, "os": 2, "cipher": 3, "hashing": 4, "container": 5,
         "password": 6, "fileops": 7, "ui": 8, "cli": 8}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def include_graph(src):
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or path.parent == src:
            continue
        folder = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target != folder:
                edges.setdefault(folder, {}).setdefault(target, []).append(path.name)
    return edges


def readme_table(readme):
    table = {}
    for line in readme.read_text(encoding="utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 3 and re.fullmatch(r"`src/[a-z_]+`", cells[0]):
            table[cells[0][5:-1]] = set(re.findall(r"`([a-z_]+)`", cells[2]))
    return table


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = repo / "src"
    edges = include_graph(src)
    problems = []
    for folder in sorted(RANKS, key=lambda f: (RANKS[f], f)):
        targets = edges.get(folder, {})
        print(f"{folder:10} -> {', '.join(sorted(targets)) or '(nothing)'}")
        for target, files in sorted(targets.items()):
            if target not in RANKS:
                problems.append(f"{folder} includes the unknown folder {target} ({files[0]})")
            elif RANKS[target] >= RANKS[folder]:
                problems.append(f"{folder} includes {target}, which is not below it "
                                f"({', '.join(sorted(set(files)))})")
    for folder in edges:
        if folder not in RANKS:
            problems.append(f"src/{folder} has no place in the layer order")
    table = readme_table(repo / "README.md")
    for folder in RANKS:
        listed = table.get(folder)
        actual = set(edges.get(folder, {}))
        if listed is None:
            problems.append(f"the README's layer table has no row for src/{folder}")
        elif listed != actual:
            problems.append(f"the README says src/{folder} depends on {sorted(listed)}, "
                            f"its includes say {sorted(actual)}")
    for problem in problems:
        print("error:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
