/*
 * Checks proofs of draws and lists the draws kept for the player, turning each outcome into text
 * and an exit code. A proof comes to verify() whole, as parts or as lines of standard input, and
 * each way ends in verify_one(), which parses it, has app::verify judge it against the loaded
 * screens and prints one line worded by verdict_text(). The screens are loaded first, so broken
 * screen data stops the command before any proof is read. history() needs no screens: it loads the
 * store and writes it as JSON or text. Verdicts and lists go to `out`, complaints about the call
 * or its input to `err`.
 */
#include "cli/fair_commands.hpp"

#include <array>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "app/builtin_types.hpp"
#include "app/fairness.hpp"
#include "app/history.hpp"
#include "cli/environment.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/screen_data.hpp"
#include "fair/proof.hpp"
#include "frontend/script/driver.hpp"

namespace cli {

// Each reason for refusal returns its own sentence from the first switch. Only None gets past it,
// to the numbers drawn and a remark on how much they prove, so a new Why needs a case here or it
// would read as a success.
std::string verdict_text(const app::Verdict& v) {
  using Why = app::Verdict::Why;
  switch (v.why) {
    case Why::None:
      break;
    case Why::OtherVersion:
      return "version: the draw was made by lotto " + v.made_by + " and this is lotto " +
             std::string(app::version()) + ", whose draws may differ; verify it with that version";
    // `other` may be empty here, and the remark about the commitment's game is then left out.
    case Why::NoSuchGame:
      return "game: this build has no game \"" + v.game + "\"" +
             (v.other.empty() ? "" : "; the commitment is for " + v.other);
    case Why::GameChanged:
      return "game: changed; the commitment is for " + v.other + ", not " + v.game;
    case Why::RulesChanged:
      return "rules: changed; the draw was made under rules " + v.rules + ", and this build's " +
             v.game + " draws under rules " + v.build_rules;
    case Why::BadInput:
      return "input: " + v.input_problem;
    case Why::SecretNotSeeded:
      return "secret: changed; it is not the secret seed " + std::to_string(v.seed) +
             " gives its opening " + std::to_string(v.opening) + ", which the proof says it is";
    case Why::DidNotFinish:
      return "game: the draw of \"" + v.game + "\" did not finish";
    case Why::CommitmentChanged:
      return "commitment: changed; it is not the one this secret was committed with";
    case Why::SecretChanged:
      return "secret: changed; it does not match the commitment shown before the ticket was given";
    case Why::NumbersDiffer:
      return "input: changed, or the numbers; this secret with input \"" + v.input + "\" draws " +
             v.drawn + ", not " + v.shown;
  }
  std::string text =
      v.game + ": " + fair::show_numbers(v.result.main.span(), v.result.bonus.span());
  // Older and Seeded return with a weaker claim; only a Committed proof reaches the last line,
  // which says the secret came before the input.
  switch (v.shows) {
    case app::Verdict::Shows::Older:
      return text + "; an older proof, which names neither the rules nor how its secret was made";
    case app::Verdict::Shows::Seeded:
      return text + "; seeded: anyone who knows the seed knows the secret";
    case app::Verdict::Shows::Committed:
      break;
  }
  return text + "; these numbers follow from the secret committed before your input";
}

namespace {

// The longest line of a batch on standard input, as for a script's line: far more than any
// proof or link, so that only what is no proof at all is refused for its length.
constexpr std::size_t kMaxProofLine = 65536;

// One proof's verdict line; the exit code it asks for.
int verify_one(const std::vector<engine::ScreenData>& screens, std::string_view text,
               std::ostream& out) {
  // Text that does not parse asks for kBadCommand, a proof that parses but does not hold for
  // kRuntimeError; a batch ranks its lines by that difference.
  std::string why;
  const auto proof = fair::parse_proof(text, why);
  if (!proof) {
    out << "refused: not a proof: " << why << '\n';
    return cli::kBadCommand;
  }
  const app::Verdict v = app::verify(screens, *proof);
  out << (v.kind == app::Verdict::Verified ? "verified: " : "refused: ") << verdict_text(v) << '\n';
  return v.kind == app::Verdict::Verified ? cli::kOk : cli::kRuntimeError;
}

}  // namespace

// The order of the checks decides which message a mixed call gets: broken screens, then a proof
// given together with parts, then incomplete parts, then nothing given at all.
int verify(const VerifyOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
  auto build = engine::load_build(o.screens, app::builtin_types());
  if (!build.problems.empty()) {
    for (const auto& p : build.problems) {
      err << "lotto verify: " << p.str() << '\n';
    }
    return cli::kBadScreens;
  }
  // One part that is not empty is enough to choose this form, even a lone --numbers, which is then
  // refused for the parts it lacks.
  const bool parts = !o.game.empty() || !o.secret.empty() || !o.input.empty() ||
                     !o.commitment.empty() || !o.numbers.empty() || !o.made_by.empty() ||
                     !o.rules.empty() || !o.made.empty();
  if (parts && !o.proof.empty()) {
    err << "lotto verify: give a proof or its parts (--game, --secret, --input, --commitment), "
           "not both\ntry 'lotto verify --help'\n";
    return cli::kBadCommand;
  }
  if (parts) {
    if (o.game.empty() || o.secret.empty() || o.commitment.empty()) {
      err << "lotto verify: --game, --secret and --commitment are all needed (and --input, "
             "unless the draw had no ticket)\ntry 'lotto verify --help'\n";
      return cli::kBadCommand;
    }
    // The token without rules has no field for how the secret was made, so the option would
    // otherwise be dropped without a word.
    if (o.rules.empty() && !o.made.empty()) {
      err << "lotto verify: --secret-made belongs to a proof that names its rules; give --rules "
             "too\ntry 'lotto verify --help'\n";
      return cli::kBadCommand;
    }
    const std::string version = o.made_by.empty() ? std::string(app::version()) : o.made_by;
    // The parts are joined into the token a proof would have, so both forms meet the same parser
    // and the same checks. Without rules it runs game~version~secret~input~commitment; with them
    // the format mark stands first, and rules and made come after the version. Numbers, when
    // given, are the last field in both. An input left out is written as "none", so the fields
    // keep their places.
    std::string token = o.rules.empty()
                            ? o.game + "~" + version + "~"
                            : std::string(fair::kFormatMark) + "~" + o.game + "~" + version + "~" +
                                  o.rules + "~" + (o.made.empty() ? std::string("fresh") : o.made) +
                                  "~";
    token += o.secret + "~" + (o.input.empty() ? "none" : o.input) + "~" + o.commitment;
    if (!o.numbers.empty()) {
      token += "~" + o.numbers;
    }
    return verify_one(build.screens, token, out);
  }
  if (o.proof.empty()) {
    err << "lotto verify: expected a proof (the reveal's link or token), its parts, or - to read "
           "proofs one a line\ntry 'lotto verify --help'\n";
    return cli::kBadCommand;
  }
  if (o.proof != "-") {
    return verify_one(build.screens, o.proof, out);
  }
  // One verdict a line; the worst code wins: a line that is not a proof over a refused one.
  int code = cli::kOk;
  // Judges one line. Blank lines and those starting with # print no verdict and leave the code
  // alone.
  const auto one = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);  // a file written with CRLF line ends
    }
    if (line.empty() || line[0] == '#') {
      return;
    }
    const int c = verify_one(build.screens, line, out);
    // With `code` at 1, a line that gives 2 raises it to 2; with `code` at 2, a line that gives 1
    // changes nothing. A verified line never lowers it.
    if (c == cli::kBadCommand || code == cli::kOk) {
      code = c == cli::kOk ? code : c;
    }
  };
  // Read in blocks, each line cut from them in place: a batch of proofs is read as fast as it
  // arrives rather than a character at a time.
  // Under a script's bounds: a line of at most kMaxProofLine bytes and at most the text file
  // cap in all, so that one huge line or an endless stream (/dev/zero) is refused as what it is
  // instead of filling memory.
  std::string pending;
  std::array<char, 1 << 16> block{};
  // A stream may have no buffer; the loop below then reads nothing and the command ends with kOk.
  std::streambuf* source = in.rdbuf();
  std::size_t lines = 0;
  std::uint64_t total = 0;
  for (;;) {
    const std::streamsize got = source != nullptr ? source->sgetn(block.data(), block.size()) : 0;
    if (got <= 0) {
      break;
    }
    // Counted before the block is kept, so a block that passes the cap is not added to `pending`
    // nor judged. Verdicts already printed stay.
    total += static_cast<std::uint64_t>(got);
    if (total > engine::kTextFileCap) {
      err << "lotto verify: more than " << (engine::kTextFileCap >> 20)
          << " MiB on standard input; expected at most that, one proof a line\n";
      return cli::kBadCommand;
    }
    pending.append(block.data(), static_cast<std::size_t>(got));
    // At the top of each turn `pending` holds just the unfinished line left by the blocks before,
    // at most 65536 bytes. With a full block added it reaches 131072 at most before whole lines
    // are cut from it.
    std::size_t from = 0;
    std::size_t end = pending.find('\n');
    // The length leaves out the newline, so a line of exactly kMaxProofLine bytes passes. The loop
    // ends either with no newline left or at a line that is too long, and `end` tells which.
    for (; end != std::string::npos && end - from <= kMaxProofLine;
         end = pending.find('\n', from)) {
      ++lines;
      one(std::string_view(pending).substr(from, end - from));
      from = end + 1;
    }
    // Erased once a block rather than once a line, so the remaining bytes are not moved for every
    // proof. `one` has finished with its views by now.
    pending.erase(0, from);
    // The first test is a whole line over the bound, the second an unfinished one that is already
    // over it, caught without waiting for its end.
    if (end != std::string::npos || pending.size() > kMaxProofLine) {
      // `lines` counts the lines already taken, blank ones and comments too, so the number matches
      // the one an editor shows.
      err << "lotto verify: <stdin>:" << lines + 1 << ": a line of more than " << kMaxProofLine
          << " bytes; expected one proof a line\n";
      return cli::kBadCommand;
    }
  }
  // Input that ended with a newline leaves `pending` empty, and `one` skips it.
  one(pending);  // a last line without its newline
  return code;
}

int history(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
  const auto folder = player_data_folder();
  if (!folder) {
    err << "lotto history: " << folder.problem().text() << "; expected the player's data folder\n";
    return cli::kRuntimeError;
  }
  const app::History store(*folder);
  const auto loaded = store.load();
  // A message alone does not stop the command: whatever could be read is still listed, and only an
  // unreadable store ends it.
  if (!loaded.message.empty()) {
    err << "lotto history: " << loaded.message << '\n';
  }
  if (!loaded.readable) {
    return cli::kRuntimeError;
  }
  if (options.json) {
    // Each proof as the link its reveal showed, to the page LOTTO_VERIFY_URL names.
    const auto found = link_base_from_environment();
    // Settled before anything goes to `out`, so a bad address leaves no half-written JSON.
    if (!found) {
      err << "lotto history: " << found.problem().text() << '\n';
      return cli::kBadScreens;
    }
    const std::optional<std::string>& base = found.value();
    nlohmann::ordered_json j;
    // Made an array outright, so that a history with no draws is written as [] and not as null.
    j["file"] = store.file();
    j["kept"] = "the latest " + std::to_string(app::kHistoryCap) + " draws";
    j["draws"] = nlohmann::ordered_json::array();
    // Walked from the back, since the entries are held with the latest last.
    for (auto it = loaded.entries.rbegin(); it != loaded.entries.rend(); ++it) {
      nlohmann::ordered_json draw = app::to_json(*it);
      std::string bad;
      // A draw whose proof is empty or does not parse is still listed, only without a link; the
      // parser's reason in `bad` is not shown.
      if (const auto proof = fair::parse_proof(it->proof, bad); proof && !it->proof.empty()) {
        draw["link"] = fair::check_link(base, *proof);
      }
      j["draws"].push_back(std::move(draw));
    }
    out << j.dump(1) << '\n';
    return cli::kOk;
  }
  out << loaded.entries.size() << (loaded.entries.size() == 1 ? " draw" : " draws") << " kept in "
      << engine::printable(store.file()) << " (the latest " << app::kHistoryCap
      << " are kept), latest first\n";
  // What the file holds is shown, never let act on the terminal: its texts are escaped.
  for (auto it = loaded.entries.rbegin(); it != loaded.entries.rend(); ++it) {
    out << engine::printable(it->time) << "  " << engine::printable(it->shown_game()) << "  "
        << fair::show_numbers(it->main, it->bonus);
    // Matches are shown only beside a ticket, as they are counted against it.
    if (it->ticket) {
      out << "  ticket " << fair::show_numbers(it->ticket->main, it->ticket->bonus);
      if (it->matches) {
        out << ": " << fair::matches_line(*it->ticket, *it->matches);
      }
    }
    out << '\n';
    // Printed as a command the player can run to check this draw; a draw kept without a proof gets
    // no such line.
    if (!it->proof.empty()) {
      out << "    lotto verify " << engine::printable(it->proof) << '\n';
    }
  }
  return cli::kOk;
}

}  // namespace cli
