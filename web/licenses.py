#!/usr/bin/env python3
"""Writes the site's licenses.html: every notice of what lotto.wasm and the page's fonts carry.

    licenses.py --source DIR --deps DIR --out licenses.html

The notices are read from where the build took each part: the project's own LICENSE, the
source trees tools/build-web-deps unpacked from Debian's source packages (--deps, its src/),
and Debian's copyright files of the fonts and of emscripten, whose runtime and C and C++
libraries are linked in too. Each library's section names the static library it is
(data-library), which web/licenses_test.py checks against what the page is linked with.
"""
import argparse
import html
import sys
from pathlib import Path

# (static library, title, what it does here, notice file under the source tree, a glob).
LIBRARIES = [
    ("SDL2", "SDL 2", "the window, input and sound", "libsdl2-[0-9]*/LICENSE.txt"),
    ("SDL2_ttf", "SDL_ttf", "the text", "libsdl2-ttf-*/LICENSE.txt"),
    ("SDL2_image", "SDL_image", "the icon", "libsdl2-image-*/LICENSE.txt"),
    ("freetype", "FreeType", "the fonts' shapes, used under the FreeType License",
     "freetype-[0-9]*/docs/FTL.TXT"),
    ("sodium", "libsodium", "SHA-256 for the draws' proofs (ISC license)", "libsodium-*/LICENSE"),
    ("qrencode", "libqrencode", "the QR code of a draw's check (GNU LGPL 2.1 or later)",
     "qrencode-*/COPYING"),
]

# FreeType's license asks for this line in the documentation of what uses it.
FREETYPE_CREDIT = ("Portions of this software are copyright © 2022 The FreeType Project "
                   "(www.freetype.org). All rights reserved.")

LGPL_NOTE = ("lotto.wasm links libqrencode statically. Its source is Debian's qrencode source "
             "package, and the whole source of Lotto Draw with the build that links the page "
             "is published with it, so the page can be linked again with a changed libqrencode.")


def one(deps: Path, pattern: str) -> Path:
    found = sorted((deps / "src").glob(pattern))
    if not found:
        raise SystemExit(f"licenses.py: no {pattern} under {deps / 'src'}: run tools/build-web-deps")
    return found[0]


def section(ident, title, what, text, library=None, note=None):
    attr = f' data-library="{html.escape(library)}"' if library else ""
    out = [f'<section id="{ident}"{attr}>', f"<h2>{html.escape(title)}</h2>",
           f"<p>{html.escape(what)}</p>"]
    if note:
        out.append(f"<p>{html.escape(note)}</p>")
    out.append(f"<pre>{html.escape(text)}</pre>")
    out.append("</section>")
    return "\n".join(out)


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", type=Path, required=True)
    ap.add_argument("--deps", type=Path, required=True)
    ap.add_argument("--fonts-copyright", type=Path,
                    default=Path("/usr/share/doc/fonts-dejavu-core/copyright"))
    ap.add_argument("--emscripten-copyright", type=Path,
                    default=Path("/usr/share/doc/emscripten/copyright"))
    ap.add_argument("--out", type=Path, required=True)
    a = ap.parse_args()

    read = lambda p: p.read_text(encoding="utf-8", errors="replace")
    parts = [section("lotto", "Lotto Draw", "The game itself: its code, screens and icon.",
                     read(a.source / "LICENSE"))]
    parts.append(section("dejavu", "DejaVu fonts",
                         "DejaVu Sans and DejaVu Sans Bold, cut down to the glyphs the screens "
                         "use; each keeps its own copyright and licence in its name table.",
                         read(a.fonts_copyright)))
    for library, title, what, pattern in LIBRARIES:
        note = FREETYPE_CREDIT if library == "freetype" else LGPL_NOTE if library == "qrencode" else None
        parts.append(section(f"lib-{library}", title, f"In lotto.wasm: {what}.",
                             read(one(a.deps, pattern)), library=library, note=note))
    parts.append(section("emscripten", "Emscripten",
                         "The runtime lotto.js and lotto.wasm are built with, and its C and C++ "
                         "libraries (musl, libc++, libc++abi, compiler-rt), linked into "
                         "lotto.wasm: Debian's copyright file of emscripten.",
                         read(a.emscripten_copyright), library="c m c++ c++abi compiler-rt"))

    page = ["<!doctype html>", '<html lang="en" class="licenses">', "<head>", '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width, initial-scale=1">',
            "<title>Lotto Draw: licences</title>",
            '<link rel="stylesheet" href="page.css">', "</head>",
            "<body>", "<main>", "<h1>Licences</h1>",
            "<p>What the Lotto Draw page is made of, and the notice each part comes with. "
            '<a href="./">Back to the game</a>.</p>',
            "<nav><ul>"]
    for p in parts:
        ident = p.split('id="', 1)[1].split('"', 1)[0]
        title = p.split("<h2>", 1)[1].split("</h2>", 1)[0]
        page.append(f'<li><a href="#{ident}">{title}</a></li>')
    page += ["</ul></nav>"] + parts + ["</main>", "</body>", "</html>", ""]
    a.out.write_text("\n".join(page), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
