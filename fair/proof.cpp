/*
 * Turns a draw's secret, game, version and player input into hashes and texts that others can
 * recompute. A secret, fresh or derived from a session's seed, is first hashed into a commitment;
 * once the input is known, the same parts hashed with it give the eight words that seed the draw.
 * Secret, input, commitment and shown numbers then travel as one '~'-joined token, bare or inside
 * a link, and parse_proof takes it apart again. It checks form alone: recomputing the commitment
 * and the draw is left to the caller. Readers that take a why put the reason for a refusal there,
 * and no state is kept between calls.
 */
#include "fair/proof.hpp"

#include <sodium.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace fair {

namespace {

// Each hashed message starts with its purpose, so that a commitment can never be read as a seed
// or a derived secret; its parts are joined by a newline, which no game name, version or input
// text holds.
std::string message(std::string_view purpose, std::initializer_list<std::string_view> parts) {
  // Parts are appended by length, so a zero byte inside a raw secret is hashed like any other
  // byte. For seed 7 and opening 3, derived_secret hashes "lotto session secret", "7" and "3" on
  // three lines.
  std::string m(purpose);
  for (const std::string_view part : parts) {
    m += '\n';
    m += part;
  }
  return m;
}

// The digest's 32 raw bytes without a copy: the view is good only while d lives, which holds
// inside one hashing expression.
std::string_view bytes_of(const Digest& d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

// Gives one part more than there are separators: "1--5" cut at '-' is "1", "" and "5", and an
// empty text is one empty part, so parts[0] exists for any input. The parts are views into text.
std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t next = text.find(at, from);
    parts.push_back(text.substr(from, next == std::string_view::npos ? next : next - from));
    if (next == std::string_view::npos) {
      return parts;
    }
    from = next + 1;
  }
}

// An empty text is an empty list, not a fault, and leaves why untouched; parse_ticket relies on
// both. The values keep the order they were written in, repeats included.
std::optional<std::vector<std::int32_t>> numbers(std::string_view text, char at, std::string& why) {
  std::vector<std::int32_t> out;
  if (text.empty()) {
    return out;
  }
  for (const std::string_view part : split(text, at)) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Comparing end with the part's end refuses trailing characters such as "5x", which from_chars
    // would read as 5. Nine characters at most reach 999999999, well inside an int32.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || part.size() > 9) {
      // The quoted part is cut at 16 characters so that a long bad input cannot swell the message.
      why = "\"" + std::string(part.substr(0, 16)) + "\" is not a whole number";
      return std::nullopt;
    }
    out.push_back(value);
  }
  return out;
}

std::string joined(const std::vector<std::int32_t>& values, char at) {
  std::string s;
  for (const std::int32_t v : values) {
    if (!s.empty()) {
      s += at;
    }
    s += std::to_string(v);
  }
  return s;
}

}  // namespace

Digest sha256(std::string_view bytes) {
  Digest d{};
  // libsodium writes 32 bytes here, exactly the size of a Digest.
  crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return d;
}

std::string to_hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(2 * digest.size(), '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // High half of the byte first: 175 is 10 * 16 + 15 and becomes "af".
    s[2 * i] = kDigits[digest[i] >> 4];
    s[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return s;
}

// Faults are gathered over all 64 characters and judged once after the loop, so the loop itself
// has no branch on the text.
std::optional<Digest> from_hex(std::string_view text) {
  if (text.size() != 64) {
    return std::nullopt;
  }
  // Each character's value, or 16 for one that is not a lower-case hexadecimal digit: one look
  // a character, as a history of a thousand proofs reads 128 000 of them.
  static constexpr auto kValue = [] {
    std::array<std::uint8_t, 256> v{};
    v.fill(16);
    for (int c = '0'; c <= '9'; ++c) {
      v[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'f'; ++c) {
      v[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return v;
  }();
  Digest d{};
  unsigned bad = 0;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // The cast to unsigned char keeps a byte of 128 or more from becoming a negative index into
    // the table.
    const unsigned hi = kValue[static_cast<unsigned char>(text[2 * i])];
    const unsigned lo = kValue[static_cast<unsigned char>(text[2 * i + 1])];
    // Real digits are at most 15 and never have the 16 bit, so one bad character, such as an
    // upper-case 'A', sets it for good.
    bad |= (hi | lo) & 16u;
    // With a bad digit the sum can pass 255 and is cut to a byte; that value is never returned, as
    // bad is then set.
    d[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  if (bad != 0) {
    return std::nullopt;
  }
  return d;
}

Secret fresh_secret() {
  Secret s{};
  // getentropy is getrandom natively and crypto.getRandomValues under emscripten; it gives up to
  // 256 bytes in one call and fails only when the system has no random source at all.
  if (getentropy(s.data(), s.size()) != 0) {
    // Throwing stops the caller from going on with the all-zero array s started as, a secret
    // anyone could guess.
    throw std::runtime_error("the system's random source cannot be read");
  }
  return s;
}

Secret derived_secret(std::uint32_t session_seed, std::uint64_t opening) {
  // The two number texts are temporaries that live to the end of this statement, long enough for
  // message to copy them.
  return sha256(
      message("lotto session secret", {std::to_string(session_seed), std::to_string(opening)}));
}

std::string made_text(const std::optional<Derivation>& derived) {
  if (!derived) {
    return "fresh";
  }
  return "seed-" + std::to_string(derived->seed) + "-" + std::to_string(derived->opening);
}

namespace {

// A whole number in its one spelling: digits only, no leading zero but for 0 itself.
template <class T>
std::optional<T> plain_number(std::string_view text) {
  T value{};
  if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] < '0' || text[0] > '9') {
    return std::nullopt;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for T is refused through ec rather than wrapped.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Two layers of optional: an empty outer one is a fault, while a filled outer one holding an empty
// inner one means a fresh secret. Callers must test the outer one before they look inside.
std::optional<std::optional<Derivation>> parse_made(std::string_view text) {
  if (text == "fresh") {
    return std::optional<Derivation>{};
  }
  if (!text.starts_with("seed-")) {
    return std::nullopt;
  }
  text.remove_prefix(5);
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto seed = plain_number<std::uint32_t>(text.substr(0, dash));
  // "seed-7-3" has become "7-3", giving seed 7 and opening 3. With a second dash, as in "7-3-1",
  // this part is "3-1" and plain_number refuses it.
  const auto opening = plain_number<std::uint64_t>(text.substr(dash + 1));
  if (!seed || !opening) {
    return std::nullopt;
  }
  return std::optional<Derivation>{Derivation{*seed, *opening}};
}

// The purpose, the order of the parts and their spelling are all fixed: changing any of them makes
// existing proofs of that format fail. The secret goes in as raw bytes, which may hold a newline,
// so it stands last, where its fixed length leaves no doubt about where it starts.
Digest commitment(const Secret& secret, const Commit& w) {
  if (w.format == Format::Old) {
    return sha256(message("lotto commitment", {w.game, w.version, bytes_of(secret)}));
  }
  // The whole rules digest is hashed, as 64 hexadecimal digits, while a proof carries only its
  // first 16. Checking a proof therefore takes the rules themselves, not just the token.
  return sha256(message("lotto commitment 2", {w.game, w.version, to_hex(w.rules),
                                               made_text(w.derived), bytes_of(secret)}));
}

// Pools are written in the order given and high as the exclusive bound it is, so a pool moved or a
// bound changed by one gives another digest. A pool "main" of 1 to 49 with 6 slots, 6 shown, is
// the line "main 1 50 6 6".
std::string rules_text(const Rules& rules) {
  std::string t = "lotto rules\n" + rules.type;
  for (const PoolRules& p : rules.pools) {
    t += "\n" + p.name + " " + std::to_string(p.low) + " " + std::to_string(p.high) + " " +
         std::to_string(p.slots) + " " + std::to_string(p.shown);
  }
  return t;
}

Digest rules_digest(const Rules& rules) { return sha256(rules_text(rules)); }

std::string rules_name(const Digest& digest) { return to_hex(digest).substr(0, 16); }

// Hashes what commitment does, with the input added before the secret and a purpose of its own, so
// the published commitment tells nothing usable about the seed. The input is hashed as spelled, so
// callers need its canonical text: "1-5" and "5-1" would give different draws.
std::array<std::uint32_t, 8> draw_seed(const Secret& secret, std::string_view input,
                                       const Commit& w) {
  const Digest d =
      w.format == Format::Old
          ? sha256(message("lotto draw seed", {w.game, w.version, input, bytes_of(secret)}))
          : sha256(message("lotto draw seed 2", {w.game, w.version, to_hex(w.rules),
                                                 made_text(w.derived), input, bytes_of(secret)}));
  std::array<std::uint32_t, 8> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Built by shifts, so the words are the same on a machine of either byte order: bytes 1, 2, 0,
    // 0 give 1 + 2 * 256 = 513. Each byte is widened first, as shifting a promoted int by 24 could
    // reach its sign bit.
    words[i] = static_cast<std::uint32_t>(d[4 * i]) |
               static_cast<std::uint32_t>(d[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(d[4 * i + 2]) << 16 |
               static_cast<std::uint32_t>(d[4 * i + 3]) << 24;
  }
  return words;
}

// Numbers are written in the order the ticket holds them; the text is canonical only for a sorted
// ticket, which parse_ticket returns.
std::string input_text(const std::optional<Ticket>& ticket) {
  if (!ticket) {
    return "none";
  }
  std::string s = joined(ticket->main, '-');
  if (!ticket->bonus.empty()) {
    s += '_' + joined(ticket->bonus, '-');
  }
  return s;
}

// Reads the form only: ranges, counts and repeats depend on the game and are check_ticket's.
// Callers pass an empty why, since a reason already in it would hide the one for missing main
// numbers.
std::optional<Ticket> parse_ticket(std::string_view text, std::string& why) {
  if (text.size() > 256) {
    why = "a ticket of " + std::to_string(text.size()) + " characters is too long";
    return std::nullopt;
  }
  // One ',' or '+' anywhere selects the typed form for the whole text, so the forms cannot be
  // mixed: "7+3" is main 7 and bonus 3, while "1-5+3" fails because "1-5" is then a single part.
  const bool commas =
      text.find(',') != std::string_view::npos || text.find('+') != std::string_view::npos;
  const char between = commas ? ',' : '-';
  const char bonus_at = commas ? '+' : '_';
  const std::size_t cut = text.find(bonus_at);
  const auto main = numbers(text.substr(0, cut), between, why);
  if (!main || main->empty()) {
    // numbers fills why for a bad part, so an empty why here means that there was no main number
    // at all.
    if (why.empty()) {
      why = "a ticket needs its main numbers";
    }
    return std::nullopt;
  }
  // Starts as an empty list rather than as nothing, so a ticket without a bonus mark can still be
  // dereferenced below. "5_" also ends with no bonus numbers.
  std::optional<std::vector<std::int32_t>> bonus = std::vector<std::int32_t>{};
  if (cut != std::string_view::npos) {
    bonus = numbers(text.substr(cut + 1), between, why);
    if (!bonus) {
      return std::nullopt;
    }
  }
  Ticket t{*main, *bonus};
  // Sorting makes the order of typing irrelevant to the hash and puts repeats side by side, where
  // check_ticket looks for them.
  std::sort(t.main.begin(), t.main.end());
  std::sort(t.bonus.begin(), t.bonus.end());
  return t;
}

std::string input_text(const Input& input) {
  std::string s = input_text(input.ticket);
  if (input.confirm) {
    s += '@' + std::to_string(*input.confirm);
  }
  return s;
}

// The confirming value is read before the ticket, so its fault is reported first when both are
// bad. "none@1834" gives no ticket and 1834; leading zeros and large values pass here and are left
// to parse_canonical_input.
std::optional<Input> parse_input(std::string_view text, std::string& why) {
  Input in;
  const std::size_t at = text.find('@');
  const std::string_view ticket = text.substr(0, at);
  if (at != std::string_view::npos) {
    const std::string_view value = text.substr(at + 1);
    std::uint64_t ms = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      why = "the confirming value \"" + std::string(value.substr(0, 24)) +
            "\" after @ is not a whole number of milliseconds";
      return std::nullopt;
    }
    in.confirm = ms;
  }
  if (ticket != "none") {
    in.ticket = parse_ticket(ticket, why);
    if (!in.ticket) {
      return std::nullopt;
    }
  }
  return in;
}

std::optional<Input> parse_canonical_input(std::string_view text, const host::TicketRules& shape,
                                           std::string& why) {
  // The lenient reader runs first and the spelling is compared last, so a wrong count or range
  // gets its own message instead of a complaint about spelling.
  auto in = parse_input(text, why);
  if (!in) {
    return std::nullopt;
  }
  if (in->ticket && !check_ticket(*in->ticket, shape, why)) {
    return std::nullopt;
  }
  if (in->confirm && *in->confirm > kMostConfirm) {
    why = "the confirming value " + std::to_string(*in->confirm) +
          " is more than one day (at most " + std::to_string(kMostConfirm) + " milliseconds)";
    return std::nullopt;
  }
  // One spelling: the ticket's numbers ascending without leading zeros, '-' and '_' between
  // them, the confirming value without leading zeros.
  const std::string canonical = input_text(*in);
  // Writing the parsed input again and comparing catches every other spelling at once: "5-1",
  // "01-5", "1,5" and "1-5_" all parse, yet all come back as "1-5".
  if (canonical != text) {
    why = "\"" + std::string(text.substr(0, 64)) +
          "\" is not written as this game's input is; expected \"" + canonical + "\"";
    return std::nullopt;
  }
  return in;
}

// Needs each list sorted ascending, as parse_ticket leaves it: a repeat is found by comparing
// neighbours only. Main numbers are checked first, and why tells of the first fault alone.
bool check_ticket(const Ticket& ticket, const TicketShape& shape, std::string& why) {
  const auto part = [&](const std::vector<std::int32_t>& values, int count, std::int32_t low,
                        std::int32_t high, const char* what) {
    if (static_cast<int>(values.size()) != count) {
      why = "this game's ticket has " + std::to_string(count) + " " + what + " numbers, not " +
            std::to_string(values.size());
      return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] < low || values[i] >= high) {
        // high is exclusive, so the message names high - 1, the largest number a player may pick.
        why = std::string(what) + " number " + std::to_string(values[i]) + " is outside " +
              std::to_string(low) + " to " + std::to_string(high - 1);
        return false;
      }
      if (i > 0 && values[i] == values[i - 1]) {
        why = std::string(what) + " number " + std::to_string(values[i]) + " is picked twice";
        return false;
      }
    }
    return true;
  };
  return part(ticket.main, shape.main, shape.main_low, shape.main_high, "main") &&
         part(ticket.bonus, shape.bonus, shape.bonus_low, shape.bonus_high, "bonus");
}

std::string show_numbers(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus) {
  std::string s;
  const auto add = [&s](std::int32_t v) {
    if (!s.empty()) {
      s += ' ';
    }
    // The longest int32, "-2147483648", takes 11 characters and the closing zero, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(v));
    // INT32_MIN stands for a number that was not drawn and shows as "--".
    s += v == INT32_MIN ? std::string("--") : std::string(text);
  };
  for (const std::int32_t v : main) {
    add(v);
  }
  if (!bonus.empty()) {
    // No space after the plus: add puts one before each number once s has text, which gives "01 05
    // + 03".
    s += " +";
    for (const std::int32_t v : bonus) {
      add(v);
    }
  }
  return s;
}

// The same missing-number mark as in show_numbers becomes "x" here, a character that parse_proof
// accepts in its numbers field.
std::string numbers_text(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus) {
  const auto part = [](std::span<const std::int32_t> values) {
    std::string s;
    for (const std::int32_t v : values) {
      if (!s.empty()) {
        s += '-';
      }
      s += v == INT32_MIN ? std::string("x") : std::to_string(v);
    }
    return s;
  };
  return bonus.empty() ? part(main) : part(main) + "_" + part(bonus);
}

// Fields are joined without escaping, so none may hold a '~'. parse_proof counts the fields from
// the left, which is why the optional numbers have to come last.
std::string proof_token(const Proof& p) {
  std::string t = p.format == Format::Old
                      ? p.game + "~" + p.version + "~"
                      : std::string(kFormatMark) + "~" + p.game + "~" + p.version + "~" + p.rules +
                            "~" + made_text(p.derived) + "~";
  t += to_hex(p.secret) + "~" + p.input + "~" + to_hex(p.commitment);
  if (p.numbers) {
    t += "~" + *p.numbers;
  }
  return t;
}

// The first fault found is the one returned, so the order of the checks decides what the user is
// told. An empty address falls through to NoScheme, and the schemes are matched in lower case
// only.
LinkBaseCheck check_link_base(std::string_view base) {
  if (base.size() > kMaxLinkBase) {
    return {LinkBaseCheck::TooLong, base.size()};
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    const auto c = static_cast<unsigned char>(base[i]);
    // Through unsigned char, each byte of a UTF-8 letter is 0x80 or more and is refused here; so
    // are the space and the delete character.
    if (c <= 0x20 || c >= 0x7f) {
      return {LinkBaseCheck::NotPlain, i + 1};
    }
  }
  std::string_view rest;
  if (base.starts_with("https://")) {
    rest = base.substr(8);
  } else if (base.starts_with("http://")) {
    rest = base.substr(7);
  } else {
    return {LinkBaseCheck::NoScheme};
  }
  if (rest.empty() || rest.front() == '/') {
    return {LinkBaseCheck::NoHost};
  }
  if (base.find_first_of("?#") != std::string_view::npos) {
    return {LinkBaseCheck::HasQuery};
  }
  // Characters a URL never holds bare, which would break the link where it is quoted (an
  // attribute, a terminal, a message) or be read as something else there.
  if (const auto at = base.find_first_of("\"'<>\\^`{|}"); at != std::string_view::npos) {
    return {LinkBaseCheck::NotInUrl, at + 1};
  }
  // A name and password before the host: a link that shows one to every reader, or that reads
  // as another host than it goes to.
  const std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.find('@') != std::string_view::npos) {
    return {LinkBaseCheck::HasUser};
  }
  // The link's own parameter in the path would make links that `lotto verify` cannot read.
  if (base.find("verify=") != std::string_view::npos) {
    return {LinkBaseCheck::HasVerify};
  }
  return {};
}

// Joins the two as they are: base must already have passed check_link_base, since a '?' in it
// would leave the link with two.
std::string verify_link(std::string_view base, const Proof& proof) {
  return std::string(base) + "?verify=" + proof_token(proof);
}

// Absent and empty differ: no base gives the bare token, an empty base gives no text, and any
// other base gives a link.
std::string check_link(const std::optional<std::string>& base, const Proof& proof) {
  if (!base) {
    return proof_token(proof);
  }
  return base->empty() ? std::string() : verify_link(*base, proof);
}

bool links_to_page(std::string_view link) {
  // rfind with position 0 tests the start alone. A token that parse_proof accepts cannot match, as
  // its first field may not hold a ':'.
  return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

std::string shown_link(std::string_view link, std::size_t most) {
  if (const std::size_t scheme = link.find("://"); scheme != std::string_view::npos) {
    link = link.substr(scheme + 3);
  }
  // Below 8 characters there is no useful room for both ends, so the text is simply cut.
  if (link.size() <= most || most < 8) {
    return std::string(link.substr(0, most));
  }
  // The head names the page, the tail ends the proof; U+2026 between them.
  const std::size_t tail = (most - 1) / 3;
  const std::size_t head = most - 1 - tail;
  return std::string(link.substr(0, head)) + "\xE2\x80\xA6" +
         std::string(link.substr(link.size() - tail));
}

namespace {

// A link's query as a browser or a mail program may have written it: each %XX one byte.
std::optional<std::string> percent_decoded(std::string_view text, std::string& why) {
  // A proof as the program writes it has no % at all: taken whole, not a character at a time.
  if (text.find('%') == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // The length test comes first and guards both reads after it: "%7" at the end of the text is a
    // fault, not a read past it.
    if (i + 2 >= text.size() || nibble(text[i + 1]) < 0 || nibble(text[i + 2]) < 0) {
      why = "character " + std::to_string(i + 1) +
            " is a % not followed by two hexadecimal digits; expected a proof or its link";
      return std::nullopt;
    }
    out += static_cast<char>(nibble(text[i + 1]) * 16 + nibble(text[i + 2]));
    // Steps over the two digits, so decoded text is not decoded again: "%257E" becomes "%7E", not
    // "~".
    i += 2;
  }
  return out;
}

}  // namespace

// Reads the fields strictly from left to right and stops at the first bad one, so why names a
// single field.
std::optional<Proof> parse_proof(std::string_view text, std::string& why) {
  // A link may spell every character of its proof as %XX: three times the longest proof.
  if (text.size() > 3 * kMostProof) {
    why = "a proof of " + std::to_string(text.size()) + " characters is too long";
    return std::nullopt;
  }
  if (const std::size_t at = text.find("verify="); at != std::string_view::npos) {
    text = text.substr(at + 7);
    // Other parameters or a fragment added after the token are dropped; without any, find_first_of
    // gives npos and the whole rest is kept.
    text = text.substr(0, text.find_first_of("&#"));
  }
  const auto decoded = percent_decoded(text, why);
  if (!decoded) {
    return std::nullopt;
  }
  // The first limit allowed for encoding; this one holds the real length, since an unencoded text
  // may have passed the first at up to three times the size.
  if (decoded->size() > kMostProof) {
    why = "a proof of " + std::to_string(decoded->size()) + " characters is too long";
    return std::nullopt;
  }
  // Splitting follows decoding, so a "%7E" separates fields too. The parts are views into decoded,
  // and what Proof keeps is copied out of them.
  auto parts = split(*decoded, '~');
  Proof p;
  if (!parts.empty() && parts[0] == kFormatMark) {
    if (parts.size() != 8 && parts.size() != 9) {
      why = "expected f2~GAME~VERSION~RULES~MADE~SECRET~INPUT~COMMITMENT[~NUMBERS], " +
            std::to_string(parts.size()) + " parts given";
      return std::nullopt;
    }
  } else if (parts.size() != 5 && parts.size() != 6) {
    why =
        "expected f2~GAME~VERSION~RULES~MADE~SECRET~INPUT~COMMITMENT[~NUMBERS], or an older "
        "proof's GAME~VERSION~SECRET~INPUT~COMMITMENT[~NUMBERS]; " +
        std::to_string(parts.size()) + " parts given";
    return std::nullopt;
  } else {
    p.format = Format::Old;
  }
  // This narrow alphabet also keeps ',' and '+' out of the input field, so only the '-' and '_'
  // form of a ticket gets through, although parse_ticket reads both.
  const auto plain = [](std::string_view s, bool input = false) {
    return !s.empty() && s.size() <= 128 && std::all_of(s.begin(), s.end(), [input](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
             c == '.' || c == '-' || c == '_' || (input && c == '@');
    });
  };
  // Skips the format mark when there is one. The field counts checked above guarantee that each
  // required next() has a part to return.
  std::size_t at = p.format == Format::Old ? 0 : 1;
  const auto next = [&]() { return parts[at++]; };
  const std::string_view game = next();
  if (!plain(game)) {
    why = "game: expected a screen name of letters and digits";
    return std::nullopt;
  }
  p.game = game;
  const std::string_view version = next();
  if (!plain(version)) {
    why = "version: expected a version such as 1.2.3";
    return std::nullopt;
  }
  p.version = version;
  if (p.format == Format::Ruled) {
    const std::string_view rules = next();
    if (rules.size() != 16 || !std::all_of(rules.begin(), rules.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
      why = "rules: expected the first 16 lower-case hexadecimal digits of the rules' digest";
      return std::nullopt;
    }
    p.rules = rules;
    const auto made = parse_made(next());
    if (!made) {
      why = "made: expected fresh, or seed-SEED-OPENING for a secret derived from a seed";
      return std::nullopt;
    }
    p.derived = *made;
  }
  const auto secret = from_hex(next());
  if (!secret) {
    why = "secret: expected 64 lower-case hexadecimal digits";
    return std::nullopt;
  }
  p.secret = *secret;
  const std::string_view input = next();
  std::string input_why;
  if (!plain(input, true) || !parse_input(input, input_why)) {
    why = "input: expected a ticket such as 1-5-12_3-7, or none, and any confirming value (@1834)";
    if (!input_why.empty()) {
      why += " (" + input_why + ")";
    }
    return std::nullopt;
  }
  p.input = input;
  const auto commit = from_hex(next());
  if (!commit) {
    why = "commitment: expected 64 lower-case hexadecimal digits";
    return std::nullopt;
  }
  p.commitment = *commit;
  // A part left over at this point can only be the optional numbers, the ninth field of the marked
  // format or the sixth of the older one.
  if (at < parts.size()) {
    const std::string_view numbers = next();
    if (!plain(numbers)) {
      why = "numbers: expected numbers such as 3-17-8_4-2";
      return std::nullopt;
    }
    p.numbers = std::string(numbers);
  }
  return p;
}

// Counts each picked number found anywhere in the draw, in any order. A repeated pick would count
// twice, which check_ticket rules out beforehand. The mark for a missing ball matches no ticket
// from parse_ticket, whose numbers have at most nine characters.
Matches match(const Ticket& ticket, std::span<const std::int32_t> main,
              std::span<const std::int32_t> bonus) {
  const auto count = [](const std::vector<std::int32_t>& picked,
                        std::span<const std::int32_t> drawn) {
    return static_cast<int>(std::count_if(picked.begin(), picked.end(), [&](std::int32_t v) {
      return std::find(drawn.begin(), drawn.end(), v) != drawn.end();
    }));
  };
  return {count(ticket.main, main), count(ticket.bonus, bonus)};
}

std::string matches_line(const Ticket& ticket, const Matches& m) {
  // The total is the ticket's own count, not how many were drawn.
  std::string s = std::to_string(m.main) + " of " + std::to_string(ticket.main.size());
  if (!ticket.bonus.empty()) {
    s += " + " + std::to_string(m.bonus) + " bonus";
  }
  return s;
}

}  // namespace fair
