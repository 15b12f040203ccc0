#!/usr/bin/env python3
"""Writes the page's HTML with its own words in every shipped language put into it: the
messages the template (lotto.pot) finds in web/page.js, translated as each po/LANGUAGE.po has
them, and in the testers' language, as a JSON block the page's script reads before the game has
loaded. Its notices ("This browser cannot run the game") are shown when the game never loads, so
they cannot wait for the game's catalogues. Translators still edit only the .po files."""
import argparse
import json
import re
import sys
from pathlib import Path

PLACE = "{{LOTTO_TEXTS}}"


def unquote(text):
    """A .po string's value, from its quoted parts."""
    out = []
    i = 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def entries(path):
    """Each entry of a .po or .pot file: its references, flags, msgid and msgstr (None for a
    message with plural forms)."""
    entry = {"refs": [], "flags": [], "msgid": None, "msgstr": None, "plural": False}
    field = None
    found = []

    def close():
        nonlocal entry
        if entry["msgid"] is not None:
            found.append(entry)
        entry = {"refs": [], "flags": [], "msgid": None, "msgstr": None, "plural": False}

    for line in Path(path).read_text(encoding="utf-8").splitlines() + [""]:
        line = line.strip()
        if not line:
            close()
            field = None
        elif line.startswith("#~"):
            continue  # an obsolete message
        elif line.startswith("#:"):
            entry["refs"] += line[2:].split()
        elif line.startswith("#,"):
            entry["flags"] += [f.strip() for f in line[2:].split(",")]
        elif line.startswith("#"):
            continue
        else:
            m = re.match(r'^(msgid|msgstr|msgid_plural|msgstr\[\d+\]|msgctxt)\s+"(.*)"$', line)
            if m:
                if m.group(1) == "msgid" and entry["msgid"] is not None and field != "msgid":
                    close()
                field = m.group(1)
                if field == "msgid_plural":
                    entry["plural"] = True
                if field in ("msgid", "msgstr"):
                    entry[field] = unquote(m.group(2))
            elif line.startswith('"') and line.endswith('"') and field in ("msgid", "msgstr"):
                entry[field] += unquote(line[1:-1])
    return found


LOWER = "áƀçðéƒĝĥíĵķĺɱñöþǫŕšţüṽŵẋýž"
UPPER = "ÅƁÇÐÉƑĜĤÎĴĶĹṀÑÖÞǪŔŠŢÛṼŴẊÝŽ"


def pseudo(text):
    """The testers' form of a message, as the game makes it: accented, 40% longer and in
    brackets, its values' places ("{0}") as they are."""
    out = "["
    letters = 0
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            close = text.find("}", i)
            if close >= 0:
                out += text[i:close + 1]
                i = close + 1
                continue
        if "a" <= c <= "z":
            out += LOWER[ord(c) - ord("a")]
        elif "A" <= c <= "Z":
            out += UPPER[ord(c) - ord("A")]
        else:
            out += c
        # The game counts characters as UTF-8 lead bytes; a Python character is one.
        letters += 1
        i += 1
    return out + "~" * ((letters * 4 + 9) // 10) + "]"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pot", required=True)
    ap.add_argument("--shell", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("po", nargs="*")
    a = ap.parse_args()
    wanted = [e["msgid"] for e in entries(a.pot)
              if e["msgid"] and not e["plural"] and any(r.startswith("web/page.js") for r in e["refs"])]
    texts = {"en": {}, "x-pseudo": {m: pseudo(m) for m in wanted}}
    for po in a.po:
        language = Path(po).stem
        if language == "en":
            continue  # the msgids are English's own words
        have = {e["msgid"]: e["msgstr"] for e in entries(po)
                if e["msgid"] and e["msgstr"] and "fuzzy" not in e["flags"]}
        texts[language] = {m: have[m] for m in wanted if m in have}
    shell = Path(a.shell).read_text(encoding="utf-8")
    if shell.count(PLACE) != 1:
        print(f"{a.shell}: expected one {PLACE} in the page", file=sys.stderr)
        return 1
    # In a <script type="application/json"> block: "</" would end it.
    block = json.dumps(texts, ensure_ascii=False, sort_keys=True).replace("</", "<\\/")
    Path(a.out).write_text(shell.replace(PLACE, block), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
