#pragma once

// Draws anyone can check. Before the player gives an input, the screen shows a commitment: the
// SHA-256 of a secret with the game, the program's version, a digest of the game's rules and how
// the secret was made. The draw's seed is the SHA-256 of the same with the player's input, and
// after the reveal the screen shows the secret. The program cannot choose a secret for an input
// it has not seen without breaking its commitment, and the player cannot see the draw before
// choosing. docs/fair-draws.md states every byte of it, so that anyone can check a draw without
// this program.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/player.hpp"

namespace fair {

using Digest = std::array<std::uint8_t, 32>;
using Secret = Digest;

// SHA-256 from libsodium.
Digest sha256(std::string_view bytes);

std::string to_hex(const Digest& digest);
// 64 lower-case hexadecimal digits, as to_hex writes them, or nothing: one spelling a digest.
std::optional<Digest> from_hex(std::string_view text);

// A secret from the operating system's random source (getrandom; the browser's
// crypto.getRandomValues on the page).
Secret fresh_secret();
// The secret of the n-th game opening of a session started from a seed: a replay from the same
// seed makes the same secrets, so it makes the same draws.
Secret derived_secret(std::uint32_t session_seed, std::uint64_t opening);

// How a draw's secret was made: fresh from the system, or derived from a session's seed (the
// opening-th secret that session took), which anyone who knows the seed can make again.
struct Derivation {
  std::uint32_t seed = 0;
  std::uint64_t opening = 0;
  bool operator==(const Derivation&) const = default;
};
// "fresh", or "seed-SEED-OPENING" ("seed-7-3"), as the commitment, the seed and the proof carry it.
std::string made_text(const std::optional<Derivation>& derived);
// Reads what made_text writes, in its one spelling; empty on a fault.
std::optional<std::optional<Derivation>> parse_made(std::string_view text);

// The proofs' formats. 0.2.0 wrote the first (five or six fields; its commitment and seed cover
// neither the game's rules nor how the secret was made, and a draw short of a ball shows "x");
// every draw since is of the second, marked "f2".
enum class Format { Old = 1, Ruled = 2 };
inline constexpr std::string_view kFormatMark = "f2";

// What the commitment and the seed cover besides the secret and the input.
struct Commit {
  Format format = Format::Ruled;
  std::string_view game;
  std::string_view version;
  Digest rules{};                     // Ruled only
  std::optional<Derivation> derived;  // Ruled only
};

Digest commitment(const Secret& secret, const Commit& what);
// The eight 32-bit words (little-endian) of the draw's seed, for std::seed_seq.
std::array<std::uint32_t, 8> draw_seed(const Secret& secret, std::string_view input,
                                       const Commit& what);
// The older format's, which proofs made by 0.2.0 were committed and seeded with.
inline Digest commitment(const Secret& secret, std::string_view game, std::string_view version) {
  return commitment(secret, Commit{Format::Old, game, version, {}, {}});
}
inline std::array<std::uint32_t, 8> draw_seed(const Secret& secret, std::string_view input,
                                              std::string_view game, std::string_view version) {
  return draw_seed(secret, input, Commit{Format::Old, game, version, {}, {}});
}

// The rules a draw is made under: its type and each pool it fills at creation, in the order it
// draws them, with its bounds [low, high), slot count and the numbers it shows.
struct PoolRules {
  std::string name;
  std::int32_t low = 0;
  std::int32_t high = 0;
  int slots = 0;
  int shown = 0;
};
struct Rules {
  std::string type;
  std::vector<PoolRules> pools;
};
// "lotto rules\nTYPE\nNAME LOW HIGH SLOTS SHOWN\n..." (no newline at the end): what the digest
// is the SHA-256 of.
std::string rules_text(const Rules& rules);
Digest rules_digest(const Rules& rules);
// The digest as a proof names it: its first 16 hexadecimal digits.
std::string rules_name(const Digest& digest);

// The player's numbers for one game: main numbers, then bonus numbers, each kept ascending.
struct Ticket {
  std::vector<std::int32_t> main;
  std::vector<std::int32_t> bonus;
  bool operator==(const Ticket&) const = default;
};

// A ticket's shape for a game: counts and ranges [low, high), as the host hands it to the
// ticket screen.
using TicketShape = host::TicketRules;

// The canonical text of a ticket as the seed and the proof carry it: "1-5-12_3-7" (main numbers
// ascending joined by '-', then '_' and the bonus numbers), and "none" without a ticket. It
// needs no escaping in a link.
std::string input_text(const std::optional<Ticket>& ticket);
// Reads "1-5-12_3-7" or "1,5,12+3,7" (either order of numbers); empty with why on a fault.
std::optional<Ticket> parse_ticket(std::string_view text, std::string& why);

// A draw's whole input: the ticket it plays, and the value the player gave after its commitment
// was shown (the milliseconds from showing it to the press that opened the game), which a
// program that knew the ticket before it took its secret cannot foresee.
struct Input {
  std::optional<Ticket> ticket;
  std::optional<std::uint64_t> confirm;
  bool operator==(const Input&) const = default;
};
// "1-5-12_3-7@1834" or "none@1834"; without a confirming value, input_text of the ticket alone.
std::string input_text(const Input& input);
// Reads what input_text writes (a ticket in either form); empty with why on a fault.
std::optional<Input> parse_input(std::string_view text, std::string& why);
// The longest confirming value: one day of milliseconds. A player who waits longer gives it.
inline constexpr std::uint64_t kMostConfirm = 86'400'000;
// Reads a proof's input in its one spelling for a game of this shape: the ticket's numbers
// ascending as input_text writes them, each pool's count and range as the shape says, no
// repeats, no leading zeros, "none" without a ticket, and a confirming value of at most
// kMostConfirm without leading zeros. Empty with why on a fault.
std::optional<Input> parse_canonical_input(std::string_view text, const host::TicketRules& shape,
                                           std::string& why);
// Whether the ticket fits the shape: the right counts, each number in range, none repeated.
bool check_ticket(const Ticket& ticket, const TicketShape& shape, std::string& why);
// Numbers as a ticket for display: "01 05 12 + 03 07".
std::string show_numbers(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus);

// What a reveal shows and its link carries: everything `lotto verify` needs.
struct Proof {
  Format format = Format::Ruled;
  std::string game;
  std::string version;
  std::string rules;                  // Ruled: rules_name of the rules it was drawn under
  std::optional<Derivation> derived;  // Ruled: how its secret was made
  Secret secret{};
  std::string input;  // input_text of the draw's Input
  Digest commitment{};
  // The numbers the reveal showed, when given: "3-17-8_4-2" ("x" for a missing one).
  std::optional<std::string> numbers;
};

// "f2~GAME~VERSION~RULES~MADE~SECRET~INPUT~COMMITMENT~NUMBERS" (an older proof:
// "GAME~VERSION~SECRET~INPUT~COMMITMENT~NUMBERS"): '~' and the fields' own characters are all
// left alone in a link's query.
std::string proof_token(const Proof& proof);
// The longest proof parse_proof reads, once its link's percent-encoding is decoded.
inline constexpr std::size_t kMostProof = 1024;
// A token, or a link holding "verify=TOKEN", percent-encoded or not (%7E is '~'); empty with why
// on a fault.
std::optional<Proof> parse_proof(std::string_view text, std::string& why);

// The longest page address a link is made from: with the longest proof the link still fits what
// parse_proof reads and what a QR code holds.
inline constexpr std::size_t kMaxLinkBase = 256;
// Whether a page address can start a link: http:// or https://, a host, no query or fragment
// (the link adds its own), printable characters only, at most kMaxLinkBase of them. What keeps
// it from one is a fact, worded where it is shown.
struct LinkBaseCheck {
  enum Fault : std::uint8_t {
    None,
    TooLong,    // `at`: the address's length in bytes
    NotPlain,   // `at`: the first character (from 1) that is a space, a control or not ASCII
    NoScheme,   // neither http:// nor https://
    NoHost,     // nothing, or a slash, after the scheme
    HasQuery,   // a ? or a #
    NotInUrl,   // `at`: the first character (from 1) that a URL never holds bare (a quote, <, ...)
    HasUser,    // a user name or password (@) before the host
    HasVerify,  // "verify=" already in the address
  } fault = None;
  std::size_t at = 0;
  explicit operator bool() const { return fault == None; }
};
[[nodiscard]] LinkBaseCheck check_link_base(std::string_view base);
// The link to the page's check of a draw: BASE?verify=TOKEN.
std::string verify_link(std::string_view base, const Proof& proof);
// What a reveal's line and QR code carry to check a draw: with a page to check it on, its link
// (verify_link); with none named, the proof itself, which `lotto verify` and the standalone
// verifier take as it is; with an empty address, nothing.
std::string check_link(const std::optional<std::string>& base, const Proof& proof);
// Whether a check's link is a page's address rather than the proof itself.
bool links_to_page(std::string_view link);
// A link cut for one line of a phone's screen: without its scheme, and at most `most`
// characters, its middle given up for an ellipsis. The whole link is in the QR code, the dump
// and the history.
std::string shown_link(std::string_view link, std::size_t most);

// The numbers in proof form: "3-17-8_4-2".
std::string numbers_text(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus);

// How many of a ticket's numbers the result holds: main against main, bonus against bonus.
struct Matches {
  int main = 0;
  int bonus = 0;
};
Matches match(const Ticket& ticket, std::span<const std::int32_t> main,
              std::span<const std::int32_t> bonus);
// "3 of 7 + 1 bonus".
std::string matches_line(const Ticket& ticket, const Matches& matches);

}  // namespace fair
