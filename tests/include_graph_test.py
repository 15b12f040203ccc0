#!/usr/bin/env python3
"""The source tree's includes: no circle anywhere, and every folder includes only its own layer
and those below it, so that each library links only the ones under it.

A header and its source are one unit: a.cpp including b.hpp and b.hpp (or b.cpp) including a.hpp
is a circle, however the files pair up. A header with no source of its own that only the files
beside it include is their private part, not a unit: what it includes, they include."""

import os
import re
import sys

# The layers, lowest first: a folder may include its own rank and those below it.
RANKS = {
    "host": 0,
    "fair": 1, "draw": 1, "digitwalk": 1, "navigation": 1, "ticket": 1, "ads": 1,
    "frontend/loop": 1,
    "engine": 2,
    "adservice": 3,
    "app": 4,
    "frontend/script": 5,
    "frontend/view": 6,
    "frontend/sdl": 7,
    "frontend/web": 8,
    "cli": 9,
}
# The exit codes are defined once, beside the command line, for every layer that ends a run.
SHARED = {"cli/exit_codes.hpp"}
# The components see host/ only, and the pool rules of draw/.
COMPONENTS = {"draw", "digitwalk", "navigation", "ticket", "ads"}
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
SOURCES = (".cpp", ".hpp", ".h", ".cc")


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "frontend" and len(parts) > 2 else parts[0]


def main(root):
    files = []
    for here, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ("build", ".git", "node_modules", ".cache")]
        files += [os.path.relpath(os.path.join(here, n), root) for n in names if n.endswith(SOURCES)]
    known = set(files)
    includes = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            for line in text:
                m = INCLUDE.match(line)
                if not m:
                    continue
                for target in (m.group(1), os.path.normpath(os.path.join(os.path.dirname(f), m.group(1)))):
                    if target in known:
                        includes.setdefault(f, set()).add(target)
                        break
    problems = []
    unit = lambda f: os.path.splitext(f)[0]
    stems = {unit(f) for f in files if f.endswith((".cpp", ".cc"))}
    included_by = {}
    for f, targets in includes.items():
        for t in targets:
            included_by.setdefault(t, set()).add(f)
    private = {h for h in known if h.endswith((".hpp", ".h")) and unit(h) not in stems
               and included_by.get(h) and all(os.path.dirname(f) == os.path.dirname(h)
                                              for f in included_by[h])}

    def reached(f, seen):
        """What f includes, looking through the private headers it includes."""
        out = set()
        for t in includes.get(f, ()):
            if t in private:
                if t not in seen:
                    seen.add(t)
                    out |= reached(t, seen)
            else:
                out.add(t)
        return out

    # Units and folders: an edge from each including unit to each included one.
    for name, key in (("files", unit), ("folders", folder_of)):
        graph = {}
        for f in includes:
            if f in private:
                continue
            for t in reached(f, set()):
                if key(f) != key(t) and t not in SHARED:
                    graph.setdefault(key(f), set()).add(key(t))
        for circle in circles(graph):
            problems.append(f"{name} include each other in a circle: {', '.join(circle)}")
    for f, targets in sorted(includes.items()):
        here = folder_of(f)
        if here not in RANKS:
            continue
        for t in sorted(targets):
            there = folder_of(t)
            if t in SHARED:
                continue
            if there not in RANKS:
                problems.append(f"{f} includes {t}, which lies in no layer of the program")
            elif RANKS[there] > RANKS[here]:
                problems.append(f"{f} includes {t} from the layer above it")
            elif here in COMPONENTS and there not in ("host", "draw", here):
                problems.append(f"{f} includes {t}: a component sees only host/ and draw/")
    for p in problems:
        print("include graph:", p)
    return 1 if problems else 0


def circles(graph):
    """Each strongly connected group of more than one node, its members sorted."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(100000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
