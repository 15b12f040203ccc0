#!/usr/bin/env python3
"""Makes lotto's manual page from the program's own help, so the two never disagree.

    man_page.py LOTTO HELP2MAN INCLUDE OUT.6.gz

help2man writes the page from `lotto --help` and `lotto --version`; each command's own help
(`lotto CMD --help`, the commands as `lotto --help` lists them) becomes a subsection of
COMMANDS, and INCLUDE adds what the help does not say (files, environment). The page is dated
by SOURCE_DATE_EPOCH and gzipped without a name or a time, so the same sources make the same
bytes.
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def help_of(lotto, *words):
    return subprocess.run([lotto, *words, "--help"], check=True, capture_output=True,
                          text=True, env=dict(os.environ, COLUMNS="80")).stdout


def commands(top_help):
    names, listing = [], False
    for line in top_help.splitlines():
        if line.rstrip().endswith(":") and not line.startswith(" "):
            listing = line.lower().startswith(("subcommands", "commands"))
            continue
        m = ENTRY.match(line)
        if listing and m:
            names.append(m.group(1).split()[0])
    return names


def section(lotto, name):
    """One command's help as roff: its summary, usage, and a tagged paragraph per entry."""
    lines = help_of(lotto, name).splitlines()
    out = [f'.SS "lotto {name}"']
    entry = None
    for line in lines:
        if line.startswith("exit codes:"):
            continue  # the same for every command: the page says it once, from lotto's own help
        if not line.strip():
            entry = None
            continue
        m = ENTRY.match(line)
        if line.startswith("Usage:"):
            out += [".PP", "\\fB" + roff(line[len("Usage: "):]) + "\\fR"]
        elif not line.startswith(" ") and line.rstrip().endswith(":"):
            out += [".PP", roff(line.rstrip())]
        elif line.startswith(" " * 8) and entry is not None:
            out.append(roff(line.strip()))  # a description on the lines below its option
        elif m and line.startswith("  "):
            out += [".TP", "\\fB" + roff(m.group(1)) + "\\fR"]
            if m.group(2):
                out.append(roff(m.group(2)))
            entry = m.group(1)
        else:
            out += [".PP", roff(line.strip())]
            entry = None
    return "\n".join(out) + "\n"


def main(lotto, help2man, include, out):
    top = help_of(lotto)
    with tempfile.TemporaryDirectory() as scratch:
        extra = os.path.join(scratch, "lotto.h2m")
        with open(include, encoding="utf-8") as f:
            text = f.read()
        text += "\n[COMMANDS]\n" + "".join(section(lotto, c) for c in commands(top))
        with open(extra, "w", encoding="utf-8") as f:
            f.write(text)
        page = subprocess.run(
            [help2man, "--no-info", "--section=6", "--manual=Games",
             "--name=a lottery-draw game, in a window or driven headless from a script",
             f"--include={extra}", lotto],
            check=True, capture_output=True, text=True).stdout
    with open(out, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write(page.encode("utf-8"))


if __name__ == "__main__":
    main(*sys.argv[1:5])
