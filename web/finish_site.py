#!/usr/bin/env python3
"""Assembles the page's folder from what emscripten linked and the page's own files.

    finish_site.py --page DIR --web DIR --icons DIR --version V --out DIR [--licenses FILE]

DIR given by --page holds lotto.html, .js, .wasm and .data as the link made them. The folder
--out gets index.html (the game, carrying its build's name), lotto.html (a pointer to it, for
old links), the page's own script and styles, licenses.html (--licenses), the web app
manifest, the icons, the service worker with its cache named for the
version and a hash of every file it caches, and a .gz and a .br beside every file that
compresses, so that a static server can send them as they are. Run it again on a changed folder
and the build's name changes with it.

Every file but the pages people come to by their address (index.html, lotto.html,
licenses.html) and the service worker is named for its content (lotto.<hash>.wasm), and the
pages and the manifest name them so: a file cached under its name is never stale, so a server
may let browsers keep those for good and the worker take them from the HTTP cache rather than
download them again. Only the four stable names need revalidating.
"""
import argparse
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Already compressed: a .gz or .br of these would only add bytes.
STORED = {".png"}
# The addresses a player or an old link comes to, and the worker, whose address is its identity:
# these keep their names, and the rest are named for their content.
STABLE = {"index.html", "lotto.html", "licenses.html", "sw.js"}
# What the first screen loads, which the worker caches as it installs (from the HTTP cache, where
# the page has just put them); the rest of the build (the icons for an install, the notices) it
# caches when they are first asked for.
FIRST_SCREEN = ("lotto.js", "lotto.wasm", "lotto.data", "page.js", "page.css")


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--compress", type=Path, help="only write the .gz and .br in this folder")
    ap.add_argument("--page", type=Path)
    ap.add_argument("--web", type=Path)
    ap.add_argument("--icons", type=Path)
    ap.add_argument("--version")
    ap.add_argument("--out", type=Path)
    ap.add_argument("--brotli", default="brotli")
    ap.add_argument("--licenses", type=Path, help="the notices page (web/licenses.py)")
    a = ap.parse_args()
    if a.compress:
        compress(a.compress, a.brotli)
        return 0
    if not all((a.page, a.web, a.icons, a.version, a.out)):
        ap.error("--page, --web, --icons, --version and --out are needed")

    out = a.out
    if out.exists():
        shutil.rmtree(out)
    (out / "icons").mkdir(parents=True)
    for name in ("lotto.js", "lotto.wasm", "lotto.data"):
        shutil.copyfile(a.page / name, out / name)
    shutil.copyfile(a.web / "manifest.webmanifest", out / "manifest.webmanifest")
    for icon in sorted(a.icons.iterdir()):
        shutil.copyfile(icon, out / "icons" / icon.name)
    shutil.copyfile(a.web / "redirect.html", out / "lotto.html")
    # The page's own script and styles, apart from its HTML so that a strict policy allows them.
    for name in ("page.js", "page.css", "redirect.js"):
        shutil.copyfile(a.web / name, out / name)
    if a.licenses:
        shutil.copyfile(a.licenses, out / "licenses.html")
    page = (a.page / "lotto.html").read_text(encoding="utf-8")
    if page.count("{{LOTTO_BUILD}}") != 1:
        print(f"{a.page / 'lotto.html'}: expected one {{{{LOTTO_BUILD}}}} in the page", file=sys.stderr)
        return 1

    # Names by content: the files nothing else names first, then the manifest (it names the
    # icons), then the pages, which name the rest.
    named = {}
    for name in listing(out):
        if name not in STABLE and name != "manifest.webmanifest":
            named[name] = by_content(out, name)
    manifest = json.loads((out / "manifest.webmanifest").read_text(encoding="utf-8"))
    in_manifest = {icon["src"] for icon in manifest["icons"]}
    for icon in manifest["icons"]:
        if icon["src"] not in named:
            print(f"manifest.webmanifest: names {icon['src']}, which the build does not have",
                  file=sys.stderr)
            return 1
        icon["src"] = named[icon["src"]]
    (out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n",
                                              encoding="utf-8")
    named["manifest.webmanifest"] = by_content(out, "manifest.webmanifest")
    page, in_page = point(page, named)
    redirect, in_redirect = point((out / "lotto.html").read_text(encoding="utf-8"), named)
    (out / "lotto.html").write_text(redirect, encoding="utf-8")
    # A file that nothing names would be cached by no one: a page that names it by its old name
    # is what leaves it so.
    unnamed = sorted(set(named) - in_page - in_redirect - in_manifest)
    if unnamed:
        print(f"{a.page / 'lotto.html'}: names none of {', '.join(unnamed)}, which the site has "
              "(the page should name them by href= or src=)", file=sys.stderr)
        return 1

    # The build's name: the version and a hash of every file the worker caches, the page as it
    # is before its name goes in.
    files = listing(out)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes() + b"\0")
    digest.update(b"index.html\0" + page.encode("utf-8"))
    digest.update((a.web / "sw.js").read_bytes())
    build = f"lotto-{a.version}-{digest.hexdigest()[:16]}"
    (out / "index.html").write_text(page.replace("{{LOTTO_BUILD}}", build), encoding="utf-8")
    first = ["./"] + [named[f] for f in FIRST_SCREEN]
    # Only files named for their content: one with a stable name asked for later might already
    # be a newer build's.
    later = sorted(set(named.values()) - set(first))
    worker = (a.web / "sw.js").read_text(encoding="utf-8")
    worker = (worker.replace("{{CACHE}}", build).replace("{{FILES}}", json.dumps(first))
              .replace("{{LATER}}", json.dumps(later)))
    (out / "sw.js").write_text(worker, encoding="utf-8")

    compress(out, a.brotli)
    print(f"{out}: {build}")
    return 0


def listing(folder: Path) -> list[str]:
    return sorted(p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file())


def by_content(folder: Path, name: str) -> str:
    """Renames folder/name to carry a hash of its bytes (icons/a.png to icons/a.<hash>.png)."""
    path = folder / name
    stem, dot, suffix = path.name.partition(".")
    renamed = path.with_name(f"{stem}.{hashlib.sha256(path.read_bytes()).hexdigest()[:16]}{dot}{suffix}")
    path.rename(renamed)
    return renamed.relative_to(folder).as_posix()


def point(html: str, named: dict[str, str]) -> tuple[str, set[str]]:
    """The page with each href= and src= that names a renamed file naming it by its new name,
    and the files it named."""
    seen = set()

    def swap(m: re.Match) -> str:
        if m.group(2) not in named:
            return m.group(0)
        seen.add(m.group(2))
        return f'{m.group(1)}="{named[m.group(2)]}"'

    return re.sub(r'\b(href|src)="([^"]*)"', swap, html), seen


def compress(folder: Path, brotli: str) -> None:
    for path in sorted(p for p in folder.rglob("*") if p.is_file()):
        if path.suffix in STORED or path.suffix in (".gz", ".br"):
            continue
        data = path.read_bytes()
        with open(path.with_name(path.name + ".gz"), "wb") as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        subprocess.run([brotli, "--quality=11", "--force", "--output=" + str(path) + ".br",
                        str(path)], check=True)


if __name__ == "__main__":
    sys.exit(main())
