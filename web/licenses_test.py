#!/usr/bin/env python3
"""Every static library the page is linked with has its notice in the site's licenses.html, and
the page's fonts keep their copyright and licence in their name tables.

    licenses_test.py LINK_DIR LICENSES_HTML FONT...

LINK_DIR is the page's CMakeFiles/lotto_page.dir, whose link line (link.txt, and the
linkLibs.rsp it reads) names the libraries: libNAME.a files and -lNAME flags. Our own
liblotto_*.a are the project's, under its own notice.
"""
import re
import sys
from html.parser import HTMLParser
from pathlib import Path

from fontTools.ttLib import TTFont


class Sections(HTMLParser):
    def __init__(self):
        super().__init__()
        self.libraries = set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "data-library" and value:
                self.libraries.update(value.split())


def linked(link_dir: Path) -> set:
    text = ""
    for name in ("link.txt", "linkLibs.rsp"):
        if (link_dir / name).exists():
            text += (link_dir / name).read_text() + " "
    if not text.strip():
        sys.exit(f"licenses test: no link line in {link_dir} (link.txt, linkLibs.rsp)")
    names = set()
    for word in text.replace('"', " ").split():
        m = re.fullmatch(r"-l([A-Za-z0-9_+.-]+)", word) or re.search(r"(?:^|/)lib([A-Za-z0-9_+.-]+)\.a$", word)
        if m and not m.group(1).startswith("lotto_"):
            names.add(m.group(1))
    return names


def main() -> int:
    link_dir, page, fonts = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
    failures = []
    libraries = linked(link_dir)
    if not libraries:
        failures.append(f"no library found on the link line in {link_dir}")
    if not page.exists():
        failures.append(f"{page} does not exist")
    else:
        sections = Sections()
        sections.feed(page.read_text(encoding="utf-8"))
        for library in sorted(libraries - sections.libraries):
            failures.append(f"lib{library} is linked into the page, and {page.name} has no notice for it")
    for font in fonts:
        names = {r.nameID for r in TTFont(font)["name"].names}
        for wanted, what in ((0, "copyright"), (13, "licence")):
            if wanted not in names:
                failures.append(f"{font}: its name table has no {what} (name ID {wanted})")
    for f in failures:
        print(f"licenses test: {f}", file=sys.stderr)
    if failures:
        return 1
    print(f"licenses test: {len(libraries)} linked libraries ({', '.join(sorted(libraries))}) "
          f"and {len(fonts)} fonts carry their notices")
    return 0


if __name__ == "__main__":
    sys.exit(main())
