#pragma once

// `lotto verify` and `lotto history`: the player's side of draws anyone can check.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/fairness.hpp"

namespace cli {

// A verdict's line after "verified: " or "refused: ": the numbers and what they show, or which
// part of the proof was changed and how.
std::string verdict_text(const app::Verdict& verdict);

// `lotto verify`: a proof as one token (or link), as its parts, or one a line from `in` ("-").
struct VerifyOptions {
  std::string proof;
  std::string game;
  std::string secret;
  std::string input;
  std::string commitment;
  std::string made_by;  // the version; this program's when empty
  std::string rules;    // the rules' name; an older proof's parts without it
  std::string made;     // how the secret was made; fresh when empty
  std::string numbers;
  std::string screens;
};
int verify(const VerifyOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// `lotto history`: the kept draws, latest first, as text or JSON.
struct HistoryOptions {
  bool json = false;
};
int history(const HistoryOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli
