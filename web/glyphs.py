#!/usr/bin/env python3
"""Prints every character the page can draw: printable ASCII (numbers, the app's own texts) and
whatever else the given screen, settings and source files hold. The page's fonts are cut down to
these glyphs at build time."""
import sys

chars = {chr(c) for c in range(0x20, 0x7F)}
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as f:
        chars.update(c for c in f.read() if c.isprintable())
sys.stdout.write("".join(sorted(chars)) + "\n")
