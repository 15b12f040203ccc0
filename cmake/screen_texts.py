#!/usr/bin/env python3
"""Prints, as a gettext template, every text the screens' data shows a player: labels' texts and
the texts they take while rolling and once done. A text with no letter in it (a digit, "??",
"0/1", an arrow) is the same in every language and is left out."""
import json
import sys


def texts(node, found):
    if isinstance(node, dict):
        label = node.get("label")
        if isinstance(label, dict):
            for key in ("text", "rolling", "done"):
                value = label.get(key)
                if isinstance(value, str) and any(c.isalpha() for c in value):
                    found.append(value)
        for value in node.values():
            texts(value, found)
    elif isinstance(node, list):
        for value in node:
            texts(value, found)


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def main(argv):
    root = ""
    if argv[:1] == ["--root"]:
        root, argv = argv[1].rstrip("/") + "/", argv[2:]
    where = {}
    for name in argv:
        with open(name, encoding="utf-8") as f:
            data = json.load(f)
        found = []
        texts(data, found)
        shown = name[len(root):] if name.startswith(root) else name
        for text in found:
            where.setdefault(text, [])
            if shown not in where[text]:
                where[text].append(shown)
    out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for text, places in where.items():
        out.append("#: " + " ".join(places))
        out.append("msgid " + quote(text))
        out.append('msgstr ""')
        out.append("")
    sys.stdout.write("\n".join(out))


main(sys.argv[1:])
