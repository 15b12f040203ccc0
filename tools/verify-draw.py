#!/usr/bin/env python3
"""Checks a Lotto Draw proof as docs/fair-draws.md states the scheme, without the program.

    tools/verify-draw.py [--screens DIR] [--lotto-version V] PROOF|LINK|-

PROOF is a reveal's proof or its link (PAGE?verify=PROOF); "-" reads one a line from standard
input and writes one verdict a line. DIR is the folder of screen files the game's rules are read
from (the source tree's screens/ by default). With --lotto-version, a proof made by another
version is refused, as that version's `lotto verify` does.

Exit code: 0 every proof verified, 1 one was refused, 2 one was not a proof (the worst wins).
Python 3's standard library only: its own SHA-256 is hashlib's, its own MT19937 and seed_seq are
below, written from the document.
"""

import hashlib
import json
import os
import sys

MASK = 0xFFFFFFFF
MOST_CONFIRM = 86_400_000
MOST_PROOF = 1024
OLD_RELEASE = "0.2.0"

# Each draw type: its pools in the order it draws them (name, low field or None for 1, high
# field, slots, shown), and its ticket (main count, bonus count, bonus low field or None).
TYPES = {
    "Hienso9soVL1": ([("main", None, "max", 15, 7), ("bonus", None, "maxjp", 5, 2)], 7, 2, None),
    "Hienso9sovietlott": ([("main", None, "max", 15, 6), ("bonus", None, "maxjp", 5, 2)], 6, 2,
                          None),
    "Conquay": ([("dc", None, "max", 15, 6), ("lo", None, "max", 15, 6),
                 ("bonus-dc", "minjp", "maxjp", 5, 2), ("bonus-lo", "minjp", "maxjp", 5, 2)], 6, 2,
                "minjp"),
    "Conquay1": ([("dc", None, "max", 15, 5), ("lo", None, "max", 15, 5),
                  ("bonus-dc", "minjp", "maxjp", 5, 0), ("bonus-lo", "minjp", "maxjp", 5, 0)], 5, 0,
                 "minjp"),
    "Conquay2": ([("dc", None, "max", 15, 7), ("lo", None, "max", 15, 7),
                  ("bonus-dc", "minjp", "maxjp", 5, 0), ("bonus-lo", "minjp", "maxjp", 5, 0)], 7, 0,
                 "minjp"),
}


class NotAProof(Exception):
    pass


class Refused(Exception):
    pass


# ---- the generator ----------------------------------------------------------------------------

def seed_seq(words, n=624):
    """std::seed_seq's generate() over `words`, giving n 32-bit values."""
    s = len(words)
    b = [0x8B8B8B8B] * n
    t = 11 if n >= 623 else 7 if n >= 68 else 5 if n >= 39 else 3 if n >= 7 else (n - 1) // 2
    p = (n - t) // 2
    q = p + t
    m = max(s + 1, n)

    def mix(x):
        return x ^ (x >> 27)

    for k in range(m):
        r1 = (1664525 * mix(b[k % n] ^ b[(k + p) % n] ^ b[(k - 1) % n])) & MASK
        if k == 0:
            r2 = r1 + s
        elif k <= s:
            r2 = r1 + k % n + words[k - 1]
        else:
            r2 = r1 + k % n
        r2 &= MASK
        b[(k + p) % n] = (b[(k + p) % n] + r1) & MASK
        b[(k + q) % n] = (b[(k + q) % n] + r2) & MASK
        b[k % n] = r2
    for k in range(m, m + n):
        r3 = (1566083941 * mix((b[k % n] + b[(k + p) % n] + b[(k - 1) % n]) & MASK)) & MASK
        r4 = (r3 - k % n) & MASK
        b[(k + p) % n] ^= r3
        b[(k + q) % n] ^= r4
        b[k % n] = r4
    return b


class MT19937:
    """The 32-bit Mersenne twister, its state taken from a seed sequence as std::mt19937 does."""

    def __init__(self, words):
        self.x = seed_seq(words, 624)
        if (self.x[0] & 0x80000000) == 0 and all(v == 0 for v in self.x[1:]):
            self.x[0] = 0x80000000
        self.i = 624

    def next(self):
        if self.i >= 624:
            x = self.x
            for k in range(624):
                y = (x[k] & 0x80000000) | (x[(k + 1) % 624] & 0x7FFFFFFF)
                x[k] = x[(k + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.i = 0
        y = self.x[self.i]
        self.i += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & MASK

    def draw(self, low, high):
        """A value in [low, high) without bias: multiply, and refuse the short zone."""
        if high <= low:
            return low
        span = (high - low) & MASK
        product = self.next() * span
        fraction = product & MASK
        if fraction < span:
            threshold = ((1 << 32) - span) % span
            while fraction < threshold:
                product = self.next() * span
                fraction = product & MASK
        return low + (product >> 32)


# ---- the game's rules from its screen file ----------------------------------------------------

def load_games(screens):
    """Every game of the build list: its draw type and authored values, in build order."""
    with open(os.path.join(screens, "build.json"), encoding="utf-8") as f:
        names = json.load(f)["screens"]
    games = {}
    for name in names:
        path = os.path.join(screens, name + ".json")
        try:
            with open(path, encoding="utf-8") as f:
                screen = json.load(f)
        except OSError:
            continue
        found = []

        def walk(obj):
            for c in obj.get("components", []):
                if c.get("type") in TYPES and not found:
                    found.append(c)
            for child in obj.get("children", []):
                walk(child)

        for obj in screen.get("objects", []):
            walk(obj)
        if found:
            games[name] = (found[0]["type"], found[0].get("values", {}))
    return games


def value(values, field):
    v = values.get(field, 0)
    return v if isinstance(v, int) else 0


def rules_of(game):
    kind, values = game
    pools = []
    for name, low, high, slots, shown in TYPES[kind][0]:
        pools.append((name, 1 if low is None else value(values, low), value(values, high), slots,
                      shown))
    return kind, pools


def rules_digest(game):
    kind, pools = rules_of(game)
    text = "lotto rules\n" + kind + "".join(
        "\n%s %d %d %d %d" % pool for pool in pools)
    return hashlib.sha256(text.encode()).digest()


def ticket_shape(game):
    kind, values = game
    _, main, bonus, bonus_low = TYPES[kind]
    high = value(values, "max")
    blow = 1 if bonus_low is None else value(values, bonus_low)
    return main, bonus, 1, high, blow, value(values, "maxjp")


# ---- the draw ---------------------------------------------------------------------------------

def draw(game, words):
    """The numbers a game's draw reveals from its seed words; each with whether it came from the
    draws after its pool's slots."""
    kind, pools = rules_of(game)
    mt = MT19937(words)
    slots = [[mt.draw(low, high) for _ in range(count)] for _, low, high, count, _ in pools]
    sequences = []
    for values in slots:
        seq = []
        for v in values:
            if v not in seq and len(seq) < 15:
                seq.append(v)
        sequences.append([seq, len(seq)])
    for (seq, _), (_, low, high, count, shown) in zip(sequences, pools):
        tries = 0
        while len(seq) < min(shown, count) and tries < 1000:
            v = mt.draw(low, high)
            if v not in seq:
                seq.append(v)
            tries += 1

    def take(index, shown):
        seq, from_slots = sequences[index]
        return [(seq[p] if p < len(seq) else None, p >= from_slots) for p in range(shown)]

    if kind.startswith("Hienso"):
        return take(0, pools[0][4]), take(1, 2)
    n = pools[0][4]
    bonus = pools[2][4]
    return take(0, n) + take(1, n), (take(2, bonus) + take(3, bonus)) if bonus else []


# ---- proofs -----------------------------------------------------------------------------------

def sha(purpose, parts):
    return hashlib.sha256(b"\n".join([purpose.encode()] + parts)).digest()


def made_text(derived):
    return "fresh" if derived is None else "seed-%d-%d" % derived


def plain_number(text, most):
    if not text or not text.isdigit() or not text.isascii() or (len(text) > 1 and text[0] == "0"):
        return None
    v = int(text)
    return v if v <= most else None


def plain(s, at=False):
    ok = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_" + ("@" if at else "")
    return 0 < len(s) <= 128 and all(c in ok for c in s)


def lower_hex(s, size):
    return len(s) == size and all(c in "0123456789abcdef" for c in s)


def digits(text):
    """A list of numbers joined by '-', as 0.2.0's reader takes them."""
    if text == "":
        return []
    out = []
    for part in text.split("-"):
        if not part or not part.isdigit() or not part.isascii() or len(part) > 9:
            raise NotAProof("input: \"%s\" is not a whole number" % part[:16])
        out.append(int(part))
    return out


def read_input(text):
    """The input's ticket and confirming value, read leniently; its one spelling is checked
    against the game's shape later."""
    at = text.find("@")
    ticket_text = text if at < 0 else text[:at]
    confirm = None
    if at >= 0:
        v = text[at + 1:]
        if not v or not v.isdigit() or not v.isascii() or int(v) >= 1 << 64:
            raise NotAProof("input: the confirming value is not a whole number of milliseconds")
        confirm = int(v)
    if ticket_text == "none":
        return None, confirm
    if len(ticket_text) > 256:
        raise NotAProof("input: the ticket is too long")
    cut = ticket_text.find("_")
    main = digits(ticket_text if cut < 0 else ticket_text[:cut])
    if not main:
        raise NotAProof("input: a ticket needs its main numbers")
    bonus = [] if cut < 0 else digits(ticket_text[cut + 1:])
    return (sorted(main), sorted(bonus)), confirm


def input_text(ticket, confirm):
    if ticket is None:
        t = "none"
    else:
        t = "-".join(map(str, ticket[0]))
        if ticket[1]:
            t += "_" + "-".join(map(str, ticket[1]))
    return t if confirm is None else t + "@%d" % confirm


def parse_proof(text):
    if len(text) > 3 * MOST_PROOF:
        raise NotAProof("too long")
    at = text.find("verify=")
    if at >= 0:
        text = text[at + 7:]
        for stop in "&#":
            if stop in text:
                text = text[:text.index(stop)]
    out = bytearray()
    i = 0
    raw = text.encode("utf-8", "surrogateescape")
    while i < len(raw):
        if raw[i] == 0x25:  # %
            pair = raw[i + 1:i + 3].decode("latin-1")
            if len(pair) != 2 or any(c not in "0123456789abcdefABCDEF" for c in pair):
                raise NotAProof("a % not followed by two hexadecimal digits")
            out.append(int(pair, 16))
            i += 3
        else:
            out.append(raw[i])
            i += 1
    text = out.decode("latin-1")
    if len(text) > MOST_PROOF:
        raise NotAProof("too long")
    parts = text.split("~")
    p = {"format": 2 if parts[0] == "f2" else 1}
    if p["format"] == 2:
        if len(parts) not in (8, 9):
            raise NotAProof("%d parts" % len(parts))
        parts = parts[1:]
    elif len(parts) not in (5, 6):
        raise NotAProof("%d parts" % len(parts))
    fields = iter(parts)
    p["game"] = next(fields)
    if not plain(p["game"]):
        raise NotAProof("game")
    p["version"] = next(fields)
    if not plain(p["version"]):
        raise NotAProof("version")
    p["derived"] = None
    if p["format"] == 2:
        p["rules"] = next(fields)
        if not lower_hex(p["rules"], 16):
            raise NotAProof("rules")
        made = next(fields)
        if made != "fresh":
            bits = made.split("-")
            if len(bits) != 3 or bits[0] != "seed":
                raise NotAProof("made")
            seed = plain_number(bits[1], MASK)
            opening = plain_number(bits[2], (1 << 64) - 1)
            if seed is None or opening is None:
                raise NotAProof("made")
            p["derived"] = (seed, opening)
    secret = next(fields)
    if not lower_hex(secret, 64):
        raise NotAProof("secret")
    p["secret"] = bytes.fromhex(secret)
    p["input"] = next(fields)
    if not plain(p["input"], True):
        raise NotAProof("input")
    p["ticket"], p["confirm"] = read_input(p["input"])
    commitment = next(fields)
    if not lower_hex(commitment, 64):
        raise NotAProof("commitment")
    p["commitment"] = bytes.fromhex(commitment)
    p["numbers"] = next(fields, None)
    if p["numbers"] is not None and not plain(p["numbers"]):
        raise NotAProof("numbers")
    return p


def hashes(p, game_name, game):
    """The commitment and the seed's digest of a proof, as if made for that game."""
    version = p["version"].encode()
    name = game_name.encode()
    if p["format"] == 1:
        commitment = sha("lotto commitment", [name, version, p["secret"]])
        seed = sha("lotto draw seed", [name, version, p["input"].encode(), p["secret"]])
    else:
        rules = rules_digest(game).hex().encode()
        made = made_text(p["derived"]).encode()
        commitment = sha("lotto commitment 2", [name, version, rules, made, p["secret"]])
        seed = sha("lotto draw seed 2", [name, version, rules, made, p["input"].encode(),
                                         p["secret"]])
    return commitment, seed


def numbers_text(main, bonus, old):
    def part(values):
        return "-".join("x" if v is None or (old and late) else str(v) for v, late in values)
    return part(main) + ("_" + part(bonus) if bonus else "")


def shown(main, bonus, old):
    def one(v, late):
        return "--" if v is None or (old and late) else "%02d" % v
    text = " ".join(one(*n) for n in main)
    if bonus:
        text += " + " + " ".join(one(*n) for n in bonus)
    return text


def verify(p, games, lotto_version):
    old_release = p["format"] == 1 and p["version"] == OLD_RELEASE
    if lotto_version and p["version"] != lotto_version and not old_release:
        raise Refused("version: made by lotto %s" % p["version"])
    other = ""
    for name, game in games.items():
        if name != p["game"] and hashes(p, name, game)[0] == p["commitment"]:
            other = name
            break
    if p["game"] not in games:
        raise Refused("game: no game \"%s\"" % p["game"])
    game = games[p["game"]]
    commitment, seed = hashes(p, p["game"], game)
    if other and commitment != p["commitment"]:
        raise Refused("game: changed; the commitment is for " + other)
    if p["format"] == 2 and rules_digest(game).hex()[:16] != p["rules"]:
        raise Refused("rules: changed")
    main, bonus, low, high, blow, bhigh = ticket_shape(game)
    ticket, confirm = p["ticket"], p["confirm"]
    if ticket is not None:
        for values, count, lo, hi in ((ticket[0], main, low, high), (ticket[1], bonus, blow, bhigh)):
            if len(values) != count or any(v < lo or v >= hi for v in values) or \
                    len(set(values)) != len(values):
                raise Refused("input: not a ticket of this game")
    if confirm is not None and confirm > MOST_CONFIRM:
        raise Refused("input: the confirming value is more than one day")
    if input_text(ticket, confirm) != p["input"]:
        raise Refused("input: not written as this game's input is")
    if p["derived"] is not None:
        seed_text = ["%d" % p["derived"][0], "%d" % p["derived"][1]]
        made = sha("lotto session secret", [t.encode() for t in seed_text])
        if made != p["secret"]:
            raise Refused("secret: changed; it is not the one its seed gives")
    words = [int.from_bytes(seed[4 * i:4 * i + 4], "little") for i in range(8)]
    drawn_main, drawn_bonus = draw(game, words)
    old = p["format"] == 1
    drawn = numbers_text(drawn_main, drawn_bonus, old)
    if commitment != p["commitment"]:
        if other:
            raise Refused("game: changed; the commitment is for " + other)
        if p["numbers"] is not None and p["numbers"] == drawn:
            raise Refused("commitment: changed")
        raise Refused("secret: changed")
    if p["numbers"] is not None and p["numbers"] != drawn:
        raise Refused("input: changed, or the numbers; this draws " + drawn)
    line = "%s: %s" % (p["game"], shown(drawn_main, drawn_bonus, old))
    if old:
        return line + "; an older proof, which names neither the rules nor how its secret was made"
    if p["derived"] is not None:
        return line + "; seeded: anyone who knows the seed knows the secret"
    return line + "; these numbers follow from the secret committed before your input"


def one(text, games, lotto_version):
    try:
        return "verified: " + verify(parse_proof(text), games, lotto_version), 0
    except NotAProof as e:
        return "refused: not a proof: %s" % e, 2
    except Refused as e:
        return "refused: %s" % e, 1


def main(argv):
    screens = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screens")
    lotto_version = None
    args = []
    it = iter(argv)
    for a in it:
        if a == "--screens":
            screens = next(it, "")
        elif a == "--lotto-version":
            lotto_version = next(it, "")
        elif a in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        else:
            args.append(a)
    if len(args) != 1:
        print("verify-draw.py: expected one proof, link or -; try --help", file=sys.stderr)
        return 2
    try:
        games = load_games(screens)
    except (OSError, ValueError, KeyError) as e:
        print("verify-draw.py: cannot read the screens in %s: %s" % (screens, e), file=sys.stderr)
        return 3
    if args[0] != "-":
        line, code = one(args[0], games, lotto_version)
        print(line)
        return code
    worst = 0
    for raw in sys.stdin.buffer:
        text = raw.decode("utf-8", "surrogateescape").rstrip("\n").rstrip("\r")
        if not text or text.startswith("#"):
            continue
        line, code = one(text, games, lotto_version)
        print(line)
        worst = code if code == 2 or worst == 0 else worst
    return worst


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
