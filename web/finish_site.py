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
"""
import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

# Already compressed: a .gz or .br of these would only add bytes.
STORED = {".png"}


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

    # The build's name: the version and a hash of every file the worker caches, the page as it
    # is before its name goes in.
    files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes() + b"\0")
    digest.update(b"index.html\0" + page.encode("utf-8"))
    digest.update((a.web / "sw.js").read_bytes())
    build = f"lotto-{a.version}-{digest.hexdigest()[:16]}"
    if page.count("{{LOTTO_BUILD}}") != 1:
        print(f"{a.page / 'lotto.html'}: expected one {{{{LOTTO_BUILD}}}} in the page", file=sys.stderr)
        return 1
    (out / "index.html").write_text(page.replace("{{LOTTO_BUILD}}", build), encoding="utf-8")
    cached = ["./"] + [f for f in files] + ["index.html"]
    worker = (a.web / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("{{CACHE}}", build).replace("{{FILES}}", json.dumps(sorted(cached)))
    (out / "sw.js").write_text(worker, encoding="utf-8")

    compress(out, a.brotli)
    print(f"{out}: {build}")
    return 0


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
