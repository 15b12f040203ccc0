/*
 * Reads compiled message catalogues, keeps one as the language in use and looks English texts up
 * in it. use_language resets the shared State and loads a catalogue through Catalogue::read, which
 * checks each string's bounds before taking a view of it. tr and trn ask that catalogue by way of
 * find_message and fall back to the text they were given. For a count, Catalogue::plural_form has
 * Rule parse and compute the plural expression anew. tr_in keeps its own table of catalogues for
 * languages not in use.
 */
#include "frontend/view/catalogue.hpp"

#include <algorithm>
#include <cstring>

namespace view {

namespace {

// A recursive-descent reading of a plural rule, evaluated as it is read: the rules are a few
// dozen characters and looked at once per plural message shown.
class Rule {
 public:
  Rule(std::string_view text, unsigned long n) : text_(text), n_(n) {}

  // A bad token only sets failed_ and parsing goes on, so the verdict is taken here, once. Text
  // left over also rejects the rule: "n 1" stops with at_ at 2 of 3.
  std::optional<unsigned long> evaluate(std::size_t& where) {
    unsigned long v = ternary();
    skip();
    where = at_;
    if (failed_ || at_ != text_.size()) {
      return std::nullopt;
    }
    return v;
  }

 private:
  void skip() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool eat(std::string_view op) {
    skip();
    if (text_.substr(at_, op.size()) == op) {
      at_ += op.size();
      return true;
    }
    return false;
  }
  // An operator that is not the start of a longer one ("<" but not "<=", "!" but not "!=").
  bool eat_alone(char op, char not_next) {
    skip();
    if (at_ < text_.size() && text_[at_] == op &&
        (at_ + 1 >= text_.size() || text_[at_ + 1] != not_next)) {
      ++at_;
      return true;
    }
    return false;
  }
  // Both arms are parsed whatever the condition, since the text has to be consumed either way; a
  // fault in the arm not chosen still fails the rule. The last arm recurses, so "n==1 ? 0 : n==2 ?
  // 1 : 2" groups to the right and gives 1 for n = 2.
  unsigned long ternary() {
    const unsigned long c = logical_or();
    if (eat("?")) {
      const unsigned long a = ternary();
      if (!eat(":")) {
        failed_ = true;
        return 0;
      }
      const unsigned long b = ternary();
      return c != 0 ? a : b;
    }
    return c;
  }
  unsigned long logical_or() {
    unsigned long v = logical_and();
    // No short circuit: the right side must be read to move at_ past it, even when the left has
    // settled the answer.
    while (eat("||")) {
      const unsigned long r = logical_and();
      v = (v != 0 || r != 0) ? 1 : 0;
    }
    return v;
  }
  unsigned long logical_and() {
    unsigned long v = equality();
    while (eat("&&")) {
      const unsigned long r = equality();
      v = (v != 0 && r != 0) ? 1 : 0;
    }
    return v;
  }
  unsigned long equality() {
    unsigned long v = relation();
    for (;;) {
      if (eat("==")) {
        v = v == relation() ? 1 : 0;
      } else if (eat("!=")) {
        v = v != relation() ? 1 : 0;
      } else {
        return v;
      }
    }
  }
  // The longer operators are tried first, so that "<=" is not taken as "<" with a stray "=" behind
  // it. Each result, 0 or 1, is the left side of the next comparison, as in C.
  unsigned long relation() {
    unsigned long v = additive();
    for (;;) {
      if (eat("<=")) {
        v = v <= additive() ? 1 : 0;
      } else if (eat(">=")) {
        v = v >= additive() ? 1 : 0;
      } else if (eat_alone('<', '=')) {
        v = v < additive() ? 1 : 0;
      } else if (eat_alone('>', '=')) {
        v = v > additive() ? 1 : 0;
      } else {
        return v;
      }
    }
  }
  unsigned long additive() {
    unsigned long v = multiplicative();
    for (;;) {
      if (eat("+")) {
        v += multiplicative();
      } else if (eat("-")) {
        // Unsigned arithmetic wraps, as in C: with n = 1, n - 2 is the largest unsigned long.
        v -= multiplicative();
      } else {
        return v;
      }
    }
  }
  unsigned long multiplicative() {
    unsigned long v = unary();
    for (;;) {
      if (eat("*")) {
        v *= unary();
      } else if (eat("/") || eat("%")) {
        const bool mod = text_[at_ - 1] == '%';
        const unsigned long r = unary();
        // Dividing by zero is undefined in C++, so it fails the rule instead. The divisor may
        // depend on n: "6 / n" fails just for n = 0.
        if (r == 0) {
          failed_ = true;
          return 0;
        }
        v = mod ? v % r : v / r;
      } else {
        return v;
      }
    }
  }
  unsigned long unary() {
    if (eat_alone('!', '=')) {
      return unary() == 0 ? 1 : 0;
    }
    skip();
    if (eat("(")) {
      const unsigned long v = ternary();
      if (!eat(")")) {
        failed_ = true;
      }
      return v;
    }
    if (at_ < text_.size() && text_[at_] == 'n') {
      ++at_;
      return n_;
    }
    if (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      unsigned long v = 0;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
        v = v * 10 + static_cast<unsigned long>(text_[at_] - '0');
        ++at_;
      }
      return v;
    }
    failed_ = true;
    return 0;
  }

  std::string_view text_;
  unsigned long n_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// Copies with memcpy because `at` need not be aligned for a 32-bit load; the caller makes sure
// that four bytes are there. Swapping reverses them: 0xde120495 becomes 0x950412de.
std::uint32_t word(std::string_view mo, std::size_t at, bool swapped) {
  std::uint32_t v = 0;
  std::memcpy(&v, mo.data() + at, 4);
  if (swapped) {
    v = ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
  }
  return v;
}

// A header field's value ("Plural-Forms" gives "nplurals=2; plural=(n != 1);").
std::string_view header_field(std::string_view header, std::string_view name) {
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) {
      end = header.size();
    }
    const std::string_view line = header.substr(at, end - at);
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ':') {
      std::string_view v = line.substr(name.size() + 1);
      while (!v.empty() && v.front() == ' ') {
        v.remove_prefix(1);
      }
      return v;
    }
    at = end + 1;
  }
  return {};
}

// A field of the Plural-Forms value: the text after "name=" up to its ';'.
std::string_view plural_part(std::string_view forms, std::string_view name) {
  // "plural=" is also the tail of "nplurals=": a name starts the value or follows a separator.
  for (std::size_t at = forms.find(name); at != std::string_view::npos;
       at = forms.find(name, at + 1)) {
    // In "nplurals=2; plural=(n != 1);" the search for "plural" first hits position 1, behind an
    // 'n', and passes on; the hit at 12 follows a blank and yields "(n != 1)".
    const bool starts = at == 0 || forms[at - 1] == ' ' || forms[at - 1] == ';';
    if (starts && forms.substr(at + name.size(), 1) == "=") {
      std::string_view v = forms.substr(at + name.size() + 1);
      return v.substr(0, v.find(';'));
    }
  }
  return {};
}

// The form `index` of a msgstr whose forms are separated by NUL bytes.
std::optional<std::string_view> form(std::string_view msgstr, unsigned long index) {
  // Each turn drops one form with its NUL. Running out of NULs means that the msgstr has fewer
  // forms than asked for, which gives none.
  for (unsigned long i = 0; i < index; ++i) {
    const std::size_t nul = msgstr.find('\0');
    if (nul == std::string_view::npos) {
      return std::nullopt;
    }
    msgstr.remove_prefix(nul + 1);
  }
  msgstr = msgstr.substr(0, msgstr.find('\0'));
  if (msgstr.empty()) {
    return std::nullopt;
  }
  return msgstr;
}

}  // namespace

std::optional<unsigned long> plural_rule(std::string_view rule, unsigned long n,
                                         std::size_t& where) {
  return Rule(rule, n).evaluate(where);
}

std::optional<Catalogue> Catalogue::read(std::string_view mo, Problem& problem) {
  using Code = Problem::Code;
  constexpr std::size_t kHeader = 28;
  if (mo.size() < kHeader) {
    problem = {Code::TooShort, mo.size()};
    return std::nullopt;
  }
  // Read in this machine's own byte order: finding the magic reversed means the file has the other
  // order, and each later word must be swapped.
  const std::uint32_t magic = word(mo, 0, false);
  if (magic != 0x950412deu && magic != 0xde120495u) {
    problem = {Code::NotACatalogue, 0};
    return std::nullopt;
  }
  const bool swapped = magic == 0xde120495u;
  const std::uint32_t count = word(mo, 8, swapped);
  const std::uint32_t originals = word(mo, 12, swapped);
  const std::uint32_t translations = word(mo, 16, swapped);
  const auto table_fits = [&](std::uint32_t table) {
    // A table entry takes 8 bytes. Dividing the room left avoids count * 8, which could overflow
    // 32 bits; in 100 bytes a table at 28 has room for (100 - 28) / 8 = 9 entries.
    return table <= mo.size() && (mo.size() - table) / 8 >= count;
  };
  if (!table_fits(originals)) {
    problem = {Code::OutOfBounds, 12};
    return std::nullopt;
  }
  if (!table_fits(translations)) {
    problem = {Code::OutOfBounds, 16};
    return std::nullopt;
  }
  Catalogue c;
  // Comes after the table checks, which cap count at an eighth of the file's size, so a damaged
  // count cannot ask for a huge allocation.
  c.messages_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view strings[2];
    const std::uint32_t tables[2] = {originals, translations};
    for (int t = 0; t < 2; ++t) {
      const std::size_t entry = tables[t] + std::size_t{8} * i;
      const std::uint32_t length = word(mo, entry, swapped);
      const std::uint32_t offset = word(mo, entry + 4, swapped);
      // Testing the offset first keeps the subtraction from wrapping, so the view taken below lies
      // wholly inside `mo`.
      if (offset > mo.size() || mo.size() - offset < std::size_t{length}) {
        problem = {Code::OutOfBounds, entry};
        return std::nullopt;
      }
      strings[t] = mo.substr(offset, length);
    }
    // A plural message's msgid is its singular, a NUL and its plural: it is found by the singular.
    const std::string_view msgid = strings[0].substr(0, strings[0].find('\0'));
    c.messages_.emplace(msgid, strings[1]);
  }
  // The empty msgid carries the catalogue's header. Without it, or without a Plural-Forms field,
  // rule_ and nplurals_ keep their defaults.
  if (const auto header = c.messages_.find(""); header != c.messages_.end()) {
    const std::string_view forms = header_field(header->second, "Plural-Forms");
    if (!forms.empty()) {
      const std::string_view rule = plural_part(forms, "plural");
      const std::string_view nplurals = plural_part(forms, "nplurals");
      unsigned long count_forms = 0;
      // 1000 marks a bad number and sticks, being no longer below 100: "3x" goes to 3, then 1000.
      // The largest number that gets through is 999; an empty text leaves 0, which is refused
      // below too.
      for (const char d : nplurals) {
        count_forms = d >= '0' && d <= '9' && count_forms < 100
                          ? count_forms * 10 + static_cast<unsigned long>(d - '0')
                          : 1000;
      }
      std::size_t where = 0;
      // One trial with n = 1 checks the syntax for other counts too, since Rule parses both arms
      // of a condition. `where` stays 0 when the rule is missing or the number of forms is
      // refused, as the trial is then skipped.
      if (rule.empty() || count_forms == 0 || count_forms >= 1000 || !plural_rule(rule, 1, where)) {
        problem = {Code::BadPluralRule, where};
        return std::nullopt;
      }
      c.rule_ = std::string(rule);
      c.nplurals_ = count_forms;
    }
  }
  return c;
}

std::optional<std::string_view> Catalogue::find(std::string_view msgid) const {
  // The empty msgid would find the header, which is not a text to show.
  if (msgid.empty()) {
    return std::nullopt;
  }
  const auto it = messages_.find(msgid);
  if (it == messages_.end()) {
    return std::nullopt;
  }
  return form(it->second, 0);
}

// The rule may fail for this n, by a zero divisor, or pick a form beyond nplurals_; both give form
// 0. Under the default rule n = 1 gives 0 and n = 5 gives 1.
unsigned long Catalogue::plural_form(unsigned long n) const {
  std::size_t where = 0;
  const unsigned long f = plural_rule(rule_, n, where).value_or(0);
  return f < nplurals_ ? f : 0;
}

std::optional<std::string_view> Catalogue::find(std::string_view singular, unsigned long n) const {
  const auto it = messages_.find(singular);
  if (singular.empty() || it == messages_.end()) {
    return std::nullopt;
  }
  return form(it->second, plural_form(n));
}

std::string pseudo_text(std::string_view msgid) {
  // Each plain letter as an accented one of the same shape, in UTF-8.
  static constexpr std::string_view kLower[26] = {"á", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "í",
                                                  "ĵ", "ķ", "ĺ", "ɱ", "ñ", "ö", "þ", "ǫ", "ŕ",
                                                  "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
  static constexpr std::string_view kUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î",
                                                  "Ĵ", "Ķ", "Ĺ", "Ṁ", "Ñ", "Ö", "Þ", "Ǫ", "Ŕ",
                                                  "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
  std::string out = "[";
  std::size_t letters = 0;  // characters, as a reader counts them
  for (std::size_t i = 0; i < msgid.size(); ++i) {
    const char c = msgid[i];
    if (c == '{') {
      // A value's place stays as it is.
      const std::size_t close = msgid.find('}', i);
      if (close != std::string_view::npos) {
        out.append(msgid.substr(i, close - i + 1));
        i = close;
        continue;
      }
    }
    if (c >= 'a' && c <= 'z') {
      out.append(kLower[c - 'a']);
    } else if (c >= 'A' && c <= 'Z') {
      out.append(kUpper[c - 'A']);
    } else {
      out.push_back(c);
    }
    // UTF-8 continuation bytes have the top bits 10, so leaving them out counts each character
    // once. Places in braces add nothing: "Hi {0}" counts 3 and gets (12 + 9) / 10 = 2 tildes.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
      ++letters;
    }
  }
  // 40% longer, rounded up, so even a short caption grows.
  out.append((letters * 4 + 9) / 10, '~');
  out.push_back(']');
  return out;
}

namespace {

struct State {
  std::string language = "en";
  std::optional<Catalogue> catalogue;
  bool pseudo = false;
  // The testers' texts, made once each; a node map keeps each where it was made.
  std::unordered_map<std::string, std::string> pseudo_texts;
};

State& state() {
  static State s;
  return s;
}

const ShippedCatalogue* shipped(std::string_view language) {
  for (const ShippedCatalogue& c : shipped_catalogues()) {
    if (c.language == language) {
      return &c;
    }
  }
  return nullptr;
}

// The result is cached because callers get a view that has to outlive the call; it ends when
// use_language clears the cache.
std::string_view pseudo_of(std::string_view msgid) {
  auto& texts = state().pseudo_texts;
  const std::string key(msgid);
  auto it = texts.find(key);
  if (it == texts.end()) {
    it = texts.emplace(key, pseudo_text(msgid)).first;
  }
  return it->second;
}

}  // namespace

// The order matters: next_language returns to the front, "en", and drops the testers' language
// from the back. A shipped "en" is skipped, being in the list already.
std::vector<std::string> languages() {
  std::vector<std::string> out{"en"};
  for (const ShippedCatalogue& c : shipped_catalogues()) {
    if (c.language != "en") {
      out.emplace_back(c.language);
    }
  }
  out.emplace_back(kPseudoLanguage);
  return out;
}

std::optional<std::string> match_language(std::string_view wanted) {
  // "vi_VN.UTF-8@euro" and "vi-VN" name the language "vi" in the country "VN".
  std::string tag(wanted.substr(0, wanted.find_first_of(".@")));
  std::replace(tag.begin(), tag.end(), '-', '_');
  std::transform(tag.begin(), tag.end(), tag.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (tag == kPseudoLanguage || tag == "x_pseudo") {
    return std::string(kPseudoLanguage);
  }
  // English needs no catalogue, so it matches before the shipped ones are asked: "en_au" gives
  // "en".
  if (tag == "en" || tag.rfind("en_", 0) == 0) {
    return "en";
  }
  if (shipped(tag) != nullptr) {
    return tag;
  }
  const std::string language = tag.substr(0, tag.find('_'));
  if (!language.empty() && shipped(language) != nullptr) {
    return language;
  }
  return std::nullopt;
}

std::string choose_language(const std::vector<std::string>& wanted) {
  for (const std::string& w : wanted) {
    if (auto language = match_language(w)) {
      return std::move(*language);
    }
  }
  return "en";
}

std::string next_language() {
  std::vector<std::string> spoken = languages();
  spoken.pop_back();  // the testers'
  const std::string_view now =
      current_language() == kPseudoLanguage ? std::string_view("en") : current_language();
  const auto at = std::find(spoken.begin(), spoken.end(), now);
  if (at == spoken.end() || at + 1 == spoken.end()) {
    return spoken.front();
  }
  return *(at + 1);
}

std::string_view use_language(std::string_view language) {
  State& s = state();
  s.catalogue.reset();
  s.pseudo_texts.clear();
  s.pseudo = language == kPseudoLanguage;
  s.language = s.pseudo ? std::string(kPseudoLanguage) : "en";
  // The testers' language accents what English has, so a text English lacks shows bare.
  const std::string_view read = s.pseudo ? std::string_view("en") : language;
  // English is the second try, for a language that is not shipped or whose catalogue does not
  // read. If neither reads, the catalogue stays empty and lookups return none, so texts show as
  // written.
  for (const std::string_view l : {read, std::string_view("en")}) {
    if (const ShippedCatalogue* c = shipped(l); c != nullptr) {
      Catalogue::Problem problem;
      s.catalogue = Catalogue::read(c->mo, problem);
      if (s.catalogue) {
        if (!s.pseudo) {
          s.language = std::string(l);
        }
        break;
      }
    }
  }
  return s.language;
}

std::string_view current_language() { return state().language; }

std::optional<std::string_view> find_message(std::string_view msgid) {
  State& s = state();
  if (!s.catalogue) {
    return std::nullopt;
  }
  const auto t = s.catalogue->find(msgid);
  if (t && s.pseudo) {
    return pseudo_of(msgid);
  }
  return t;
}

std::optional<std::string_view> find_message(std::string_view singular, std::string_view plural,
                                             unsigned long n) {
  State& s = state();
  if (!s.catalogue) {
    return std::nullopt;
  }
  const auto t = s.catalogue->find(singular, n);
  // The catalogue only settles whether the message is known. The accented text is made from the
  // English one, so English's own n == 1 picks the form.
  if (t && s.pseudo) {
    return pseudo_of(n == 1 ? singular : plural);
  }
  return t;
}

std::string_view tr(std::string_view msgid) { return find_message(msgid).value_or(msgid); }

std::string_view tr_in(std::string_view language, std::string_view msgid) {
  if (language == current_language()) {
    return tr(msgid);
  }
  // Each read once, when first asked (a button's caption as a screen is laid out), and kept: a
  // catalogue is a table into bytes that stay where they are for the program's life.
  static std::map<std::string, std::optional<Catalogue>, std::less<>> read;
  // A language that is not shipped or does not read is stored as an empty optional, so it is not
  // tried again and its texts come back as given.
  auto it = read.find(language);
  if (it == read.end()) {
    std::optional<Catalogue> catalogue;
    if (const ShippedCatalogue* c = shipped(language); c != nullptr) {
      Catalogue::Problem problem;
      catalogue = Catalogue::read(c->mo, problem);
    }
    it = read.emplace(std::string(language), std::move(catalogue)).first;
  }
  return it->second ? it->second->find(msgid).value_or(msgid) : msgid;
}

std::string_view trn(std::string_view singular, std::string_view plural, unsigned long n) {
  return find_message(singular, plural, n).value_or(n == 1 ? singular : plural);
}

// Goes through the pattern once and does not rescan what it has put in, so a value holding "{0}"
// appears as it is. With the values "a" and "b", "{1} {{0}" gives "b {0}".
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = pattern.find('}', i);
      std::size_t index = 0;
      // A place needs a closing brace and digits alone before it; "{}", "{x}" and a number beyond
      // the values are copied out as they stand.
      bool number = close != std::string_view::npos && close > i + 1;
      for (std::size_t j = i + 1; number && j < close; ++j) {
        number = pattern[j] >= '0' && pattern[j] <= '9';
        index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
      }
      if (number && index < values.size()) {
        out.append(*(values.begin() + static_cast<std::ptrdiff_t>(index)));
        i = close;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace view
