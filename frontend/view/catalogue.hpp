#pragma once

// The player's language: message catalogues in gettext's compiled form (.mo, made by msgfmt from
// the .po files under po/ and built into the program, so the window and the page read the same
// bytes), the one in use, and the lookups every text a player reads goes through.
//
// A msgid is the English text itself, so a text that no catalogue holds shows in English, and
// values go into a translation through numbered places ("{0}", "{1}"), so that a translator may
// move them. What is stored (dumps, records, proofs) keeps the English msgid; only what is drawn
// or announced is looked up, so what is stored is the same in every language.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace view {

// One compiled catalogue, read from its bytes (which it keeps a view of: they must outlive it).
class Catalogue {
 public:
  // What is wrong with bytes that are not a catalogue, and where.
  struct Problem {
    enum class Code { TooShort, NotACatalogue, OutOfBounds, BadPluralRule };
    Code code = Code::NotACatalogue;
    std::size_t offset = 0;  // the byte, or for the rule its character
  };

  // The catalogue in `mo`, or the problem with it.
  static std::optional<Catalogue> read(std::string_view mo, Problem& problem);

  // The translation of `msgid`, or none when the catalogue lacks it or leaves it untranslated.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view msgid) const;
  // The translation of a message with plural forms for the count `n`, by the catalogue's own rule.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view singular,
                                                     unsigned long n) const;
  // Which of its plural forms the catalogue's rule picks for `n`.
  [[nodiscard]] unsigned long plural_form(unsigned long n) const;
  [[nodiscard]] unsigned long plural_forms() const { return nplurals_; }
  // Every message, msgid to its whole msgstr (forms separated by NUL bytes).
  [[nodiscard]] const std::unordered_map<std::string_view, std::string_view>& messages() const {
    return messages_;
  }

 private:
  std::unordered_map<std::string_view, std::string_view> messages_;
  std::string rule_ = "n != 1";
  unsigned long nplurals_ = 2;
};

// Evaluates a catalogue's plural rule (C's expression syntax over `n`) for `n`; none, with the
// character where it stops, for a rule that does not parse.
std::optional<unsigned long> plural_rule(std::string_view rule, unsigned long n,
                                         std::size_t& where);

// A catalogue built into the program: its language (as the .po file is named) and its bytes.
struct ShippedCatalogue {
  std::string_view language;
  std::string_view mo;
};
// Every shipped one, in the order of their names.
const std::vector<ShippedCatalogue>& shipped_catalogues();

// The testers' language: every message accented, 40% longer and in brackets ("[Ĥöméé~~]"), so a
// screen shows at a glance a text that bypassed the catalogue (no brackets) and one that does not
// fit (a cut bracket). Its values in places are left as they are.
inline constexpr std::string_view kPseudoLanguage = "x-pseudo";
std::string pseudo_text(std::string_view msgid);

// The languages the program speaks: English (the msgids themselves), each shipped catalogue's and
// the testers'.
std::vector<std::string> languages();

// The shipped language that best serves a list of wanted ones, each a locale name or a language
// tag ("vi_VN.UTF-8", "vi-VN", "vi", "en-AU"), most wanted first: the first whose language (or
// the whole tag) is shipped, else English.
std::string choose_language(const std::vector<std::string>& wanted);
// The shipped language (or the testers') that one wanted names, or none when none is.
std::optional<std::string> match_language(std::string_view wanted);

// The language a press of the language button speaks next: the one after the language in use
// among the shipped ones (English first), round to English after the last. The testers'
// language stands in English's place, being made from it, and is never offered.
std::string next_language();

// The language in use for every lookup below: English until told otherwise. An unknown one
// falls back to English; returns the one now in use.
std::string_view use_language(std::string_view language);
std::string_view current_language();

// The translation of a message in the language in use, or none when its catalogue (or English's,
// for a language that lacks it) has no such message.
std::optional<std::string_view> find_message(std::string_view msgid);
std::optional<std::string_view> find_message(std::string_view singular, std::string_view plural,
                                             unsigned long n);

// Looks a text up in the language in use: its translation, or the text itself. What it returns
// lives as long as the program (or until the language changes).
std::string_view tr(std::string_view msgid);
// Looks a text up in a shipped language other than the one in use, which stays in use: its
// translation there, or the text itself.
std::string_view tr_in(std::string_view language, std::string_view msgid);
// A message with plural forms for the count `n`; "{0}" in it is usually the count.
std::string_view trn(std::string_view singular, std::string_view plural, unsigned long n);
// Marks a text for the catalogue where it is written, to be looked up where it is shown; with two
// texts, a message with plural forms.
constexpr std::string_view N_(std::string_view msgid) { return msgid; }
struct PluralMessage {
  std::string_view singular;
  std::string_view plural;
};
constexpr PluralMessage N_(std::string_view singular, std::string_view plural) {
  return {singular, plural};
}

// `pattern` with each "{i}" replaced by values[i] ("{{" is a brace).
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace view
