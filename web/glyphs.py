#!/usr/bin/env python3
"""Prints every character the page can draw: printable ASCII (numbers, the app's own texts) and
whatever else the given screen, settings and source files hold. The page's fonts are cut down to
these glyphs at build time."""
import re
import sys

# C++ sources spell some of their characters as escaped UTF-8 bytes ("\xE2\x9C\x93", a tick
# mark): decoded, so they are in the font as they are on screen.
ESCAPED = re.compile(r"(?:\\x[0-9A-Fa-f]{2})+")

chars = {chr(c) for c in range(0x20, 0x7F)}
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as f:
        text = f.read()
    for run in ESCAPED.findall(text):
        text += bytes(int(h, 16) for h in run.split("\\x")[1:]).decode("utf-8", errors="ignore")
    chars.update(c for c in text if c.isprintable())
sys.stdout.write("".join(sorted(chars)) + "\n")
