#!/usr/bin/env python3
"""Checks that every include against the layer order is listed in a README.

The layers run from the foundation tools up to the programs, as the top
README draws them under "Layer order";
inside a folder whose README gives its own order of sub-folders (a line
"`a` < `b` < ... < the engine." under a heading that names the layer order),
that order holds too. A production file may include what stands in its own
layer or below. An include upward must be listed in the README of the
including file's folder, or of the nearest folder above it that has one,
under a heading that names the layer order, as a bullet:

    - `source` [and `source`...] include(s) `target`[, `target` and `target`]: why.

A README may also name a seam header that every folder under it may include
("anyone may include `header`"). Sources and targets are paths from the README's folder or from the top of
the tree; a source ending in "/" stands for every file under it, a target
without "/" for a file of the README's folder. The check fails on an include
against the order that no README lists, and on a listed one that no longer
exists, so the lists stay true. Tests, test support, fuzzing harnesses,
benchmarks and examples are not checked.

Usage: check_layer_order.py [SOURCE_DIR]
"""
import os
import re
import subprocess
import sys


def read_layers(readme):
    """The layers drawn in the top README's "Layer order" section, lowest
    first: each line of its first text block names the folders of one layer
    (the words up to the first that is not a folder), the highest line first."""
    in_section, in_block, layers = False, False, []
    for line in open(readme, encoding="utf-8"):
        if HEADING.match(line) and not in_block:
            if in_section:
                break
            in_section = "layer order" in line.lower()
            continue
        if not in_section:
            continue
        if line.startswith("```"):
            if in_block:
                break
            in_block = True
            continue
        if in_block:
            folders = []
            for word in line.split():
                if not os.path.isdir(word):
                    break
                folders.append(word)
            if folders:
                layers.append(folders)
    return list(reversed(layers))


NOT_CHECKED = ("fuzz/", "bench/", "examples/", "testsupport/", "build")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HEADING = re.compile(r"^#+\s")
BULLET = re.compile(r"^\s*-\s+(.*)")
TICKED = re.compile(r"`([^`]+)`")
ORDER_LINE = re.compile(r"^`[^`]+`(\s*<\s*(`[^`]+`|the \w+))+")


def is_production(path):
    name = os.path.basename(path)
    if path.startswith(NOT_CHECKED) or "/test/" in path:
        return False
    return not (name.endswith("_test.cpp") or "TestSupport" in name or "TestValues" in name or
                name.endswith("_main.cpp") and path.startswith("fuzz/"))


def layer_rank(path, layers):
    best, rank = "", None
    for index, folders in enumerate(layers):
        for folder in folders:
            if (path + "/").startswith(folder + "/") and len(folder) > len(best):
                best, rank = folder, index
    return rank


def resolve(including, target, files):
    for candidate in (os.path.normpath(os.path.join(os.path.dirname(including), target)), target,
                      "interface/" + target):
        if candidate in files:
            return candidate
    return None


class Readme:
    """The layer-order section of one README: its own order and its list."""

    def __init__(self, folder, path, files):
        self.folder = folder
        self.path = path
        self.order = []
        self.entries = []  # (sources, targets, line number)
        self.seams = set()  # headers every folder here may include
        in_section = False
        paragraphs = []  # (first line number, text) of each bullet or paragraph
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            if HEADING.match(line):
                in_section = "layer order" in line.lower()
                paragraphs.append(None)
                continue
            if not in_section or not line.strip():
                paragraphs.append(None)
                continue
            if BULLET.match(line) or not paragraphs or paragraphs[-1] is None:
                paragraphs.append((number, line.strip()))
            else:
                paragraphs[-1] = (paragraphs[-1][0], paragraphs[-1][1] + " " + line.strip())
        for paragraph in paragraphs:
            if paragraph is None:
                continue
            number, line = paragraph
            for seam in re.findall(r"anyone may include (?:the seam )?`([^`]+)`", line):
                self.seams.add(self.within(seam))
            if ORDER_LINE.match(line) and not self.order:
                self.order = [self.within(t) for t in TICKED.findall(line.split(".", 1)[0])]
                continue
            bullet = BULLET.match(line)
            if not bullet:
                continue
            text = bullet.group(1).split(": ", 1)[0]
            parts = re.split(r"\binclude[s]?\b", text, maxsplit=1)
            if len(parts) != 2:
                continue
            sources = [self.source(s) for s in TICKED.findall(parts[0])]
            targets = [self.target(t, files) for t in TICKED.findall(parts[1])]
            if sources and targets:
                self.entries.append((sources, targets, number))

    def within(self, text):
        return os.path.normpath(os.path.join(self.folder, text.rstrip("/")))

    def source(self, text):
        folder = text.endswith("/")
        inside = self.within(text)
        path = inside if os.path.exists(inside) else text.rstrip("/")
        return path + ("/" if folder else "")

    def target(self, text, files):
        inside = self.within(text)
        if inside in files or "/" not in text:
            return inside
        return text

    def covering(self, source, target):
        """The line of the entry that lists the include, or None."""
        for sources, targets, number in self.entries:
            if target in targets and any(source == s or (s.endswith("/") and source.startswith(s))
                                         for s in sources):
                return number
        return None

    def inner_rank(self, path):
        """Rank by the README's own order; the last step is the folder itself."""
        if not self.order or not (path + "/").startswith(self.folder + "/"):
            return None
        rest = path[len(self.folder) + 1:]
        for index, step in enumerate(self.order):
            if (path + "/").startswith(step + "/"):
                return index
        return len(self.order) if "/" not in rest else None


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "."
    os.chdir(top)
    try:
        files = set(subprocess.check_output(["git", "ls-files"], text=True, stderr=subprocess.DEVNULL).split())
    except (OSError, subprocess.CalledProcessError):
        files = {os.path.relpath(os.path.join(root, name)) for root, _, names in os.walk(".")
                 for name in names}
    layers = read_layers("README.md")
    if not layers:
        print("README.md draws no layer order (a text block under a heading that names it)")
        return 1
    readmes = {}
    for path in sorted(files):
        if os.path.basename(path) == "README.md" and path != "README.md":
            folder = os.path.dirname(path)
            readmes[folder] = Readme(folder, path, files)

    def owner(path):
        folder = os.path.dirname(path)
        while folder:
            readme = readmes.get(folder)
            if readme is not None and (readme.entries or readme.order or folder == os.path.dirname(path)):
                return readme
            folder = os.path.dirname(folder)
        return None

    def ordered_by(path):
        folder = os.path.dirname(path)
        while folder:
            readme = readmes.get(folder)
            if readme is not None and readme.order:
                return readme
            folder = os.path.dirname(folder)
        return None

    problems = []
    used = set()
    for path in sorted(files):
        if not path.endswith(SOURCE_SUFFIXES) or not is_production(path):
            continue
        for line in open(path, encoding="utf-8", errors="replace"):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(path, match.group(1), files)
            if target is None:
                continue
            upward = False
            mine, theirs = layer_rank(path, layers), layer_rank(target, layers)
            if mine is not None and theirs is not None and theirs > mine:
                upward = True
            inner = ordered_by(path)
            if inner is not None and not upward:
                a, b = inner.inner_rank(path), inner.inner_rank(target)
                if a is not None and b is not None and b > a and target not in inner.seams:
                    upward = True
            if not upward:
                continue
            readme = owner(path)
            number = readme.covering(path, target) if readme is not None else None
            if number is not None:
                used.add((readme.path, number))
                continue
            where = readme.path if readme else "a README of " + os.path.dirname(path)
            problems.append(f"{path} includes {target} against the layer order; list it in {where}")
    for readme in readmes.values():
        for sources, targets, number in readme.entries:
            if (readme.path, number) not in used:
                problems.append(f"{readme.path}:{number} lists an include against the layer order that no "
                                f"file makes ({', '.join(sources)} -> {', '.join(targets)})")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
