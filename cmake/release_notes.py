#!/usr/bin/env python3
"""Writes CHANGELOG.md in the forms a package carries, so the notes are kept in one place.

    release_notes.py debian CHANGELOG.md VERSION MAINTAINER OUT   the Debian changelog (gzipped)
    release_notes.py appstream CHANGELOG.md TEMPLATE OUT          the metainfo with its releases

A section is `## VERSION (YYYY-MM-DD)` or `## Unreleased`; its items are `- ` lines with their
indented continuations, and any other paragraph is an item too. A section without a date takes
SOURCE_DATE_EPOCH's day. The Debian changelog's first entry is the package's own version: what is
not yet released is in the package built from this tree, so it leads that entry, which is then
marked UNRELEASED.
"""
import datetime
import gzip
import os
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## +(\S+)(?: +\((\d{4}-\d{2}-\d{2})\))? *$")


def sections(path):
    found = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    current = None
    item = None
    for line in lines + [""]:
        m = HEADING.match(line)
        if m:
            current = {"title": m.group(1), "date": m.group(2), "items": []}
            found.append(current)
            item = None
            continue
        if current is None:
            continue
        if not line.strip():
            item = None
        elif line.startswith("- "):
            item = [line[2:].strip()]
            current["items"].append(item)
        elif item is not None:
            item.append(line.strip())
        else:
            item = [line.strip()]
            current["items"].append(item)
    for s in found:
        s["items"] = [" ".join(words) for words in s["items"]]
    return found


def source_date():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    return datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)


def day(section):
    if section["date"]:
        return datetime.datetime.strptime(section["date"], "%Y-%m-%d").replace(
            tzinfo=datetime.timezone.utc)
    return source_date()


def released(all_sections):
    return [s for s in all_sections if s["title"][0].isdigit()]


def debian(changelog, version, maintainer, out):
    notes = sections(changelog)
    pending = [s for s in notes if s["title"].lower() == "unreleased" and s["items"]]
    versions = released(notes)
    own = next((s for s in versions if s["title"] == version), None)
    entries = []
    top_items = (pending[0]["items"] if pending else []) + (own["items"] if own else [])
    top_date = source_date() if pending or own is None else day(own)
    entries.append((version, "UNRELEASED" if pending else "unstable", top_items, top_date))
    for s in versions:
        if s is not own:
            entries.append((s["title"], "unstable", s["items"], day(s)))
    text = []
    for number, distribution, items, when in entries:
        text.append(f"lotto ({number}) {distribution}; urgency=medium\n\n")
        for item in items or ["No notes."]:
            text.append(textwrap.fill(item, width=78, initial_indent="  * ",
                                      subsequent_indent="    ", break_on_hyphens=False,
                                      break_long_words=False) + "\n")
        stamp = when.strftime("%a, %d %b %Y %H:%M:%S +0000")
        text.append(f"\n -- {maintainer}  {stamp}\n\n")
    # No name and no time in the gzip header: the same notes make the same bytes.
    with open(out, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write("".join(text).rstrip("\n").encode("utf-8") + b"\n")


def appstream(changelog, template, out):
    rows = []
    for s in released(sections(changelog)):
        rows.append(f'    <release version="{escape(s["title"])}" date="{day(s):%Y-%m-%d}">')
        rows.append("      <description>")
        rows.append("        <ul>")
        for item in s["items"]:
            # Markdown's code marks mean nothing to a software centre.
            rows.append(f"          <li>{escape(item.replace('`', ''))}</li>")
        rows.append("        </ul>")
        rows.append("      </description>")
        rows.append("    </release>")
    with open(template, encoding="utf-8") as f:
        text = f.read()
    with open(out, "w", encoding="utf-8") as f:
        f.write(text.replace("    <!-- the releases of CHANGELOG.md -->", "\n".join(rows)))


if __name__ == "__main__":
    if sys.argv[1] == "debian":
        debian(*sys.argv[2:6])
    elif sys.argv[1] == "appstream":
        appstream(*sys.argv[2:5])
    else:
        sys.exit(f"release_notes.py: unknown form {sys.argv[1]!r}")
