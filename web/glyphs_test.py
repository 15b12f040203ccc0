#!/usr/bin/env python3
"""Fails when a shipped catalogue holds a character the page's fonts lack: every translation, and
the testers' form of every message, checked against the glyphs the fonts were cut down to at
build time, so no word of any language draws as an empty box on the page.

    glyphs_test.py FONT... --po PO...
"""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

sys.path.insert(0, str(Path(__file__).resolve().parent))
from page_texts import entries, pseudo  # noqa: E402


def texts(po):
    """Every text a catalogue can put on screen: its translations, and each message as the
    testers' language shows it."""
    for e in entries(po):
        if not e["msgid"]:
            continue  # the header
        yield e["msgid"], e["msgstr"] or ""
        yield e["msgid"], pseudo(e["msgid"])


def missing(cmap, found):
    """The characters of (msgid, text) pairs that `cmap` lacks, each with a message it is in."""
    lacks = {}
    for msgid, text in found:
        for c in text:
            if c.isprintable() and ord(c) not in cmap:
                lacks.setdefault(c, msgid)
    return lacks


def main(argv):
    split = argv.index("--po")
    fonts, pos = argv[:split], argv[split + 1:]
    if not fonts or not pos:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for font in fonts:
        cmap = TTFont(font).getBestCmap()
        # The check itself finds what a font lacks: a letter no subset of the page holds.
        if not missing(cmap, [("a probe", "\u4e00")]):
            print(f"{font}: the check found no missing glyph where one is missing", file=sys.stderr)
            return 1
        checked = 0
        lacking = 0
        for po in pos:
            found = list(texts(po))
            checked += sum(len(t) for _, t in found)
            for c, msgid in sorted(missing(cmap, found).items()):
                lacking += 1
                print(f"{font}: no glyph for U+{ord(c):04X} {c!r}, which {Path(po).name} uses in "
                      f"\"{msgid}\"", file=sys.stderr)
        failed = failed or lacking > 0
        if lacking == 0:
            print(f"{font}: {checked} characters of {len(pos)} catalogues, each in the font")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
