#include "frontend/view/words.hpp"

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/view/catalogue.hpp"

namespace view {

std::string short_digest(const fair::Digest& digest) {
  const std::string hex = fair::to_hex(digest);
  return hex.substr(0, 16) + "\xE2\x80\xA6" + hex.substr(hex.size() - 8);
}

std::string draw_code(const fair::Digest& commitment) {
  const std::string hex = fair::to_hex(commitment);
  return hex.substr(0, 4) + " " + hex.substr(4, 4);
}

std::string commitment_note(const app::Draw& draw) {
  const std::string code = draw_code(draw.commitment);
  if (draw.ticket) {
    const std::string numbers = fair::show_numbers(draw.ticket->main, draw.ticket->bonus);
    return fill(tr("Draw code {0}  ticket {1}"), {code, numbers});
  }
  return fill(draw.ticket_unplayed ? tr("Draw code {0}  ticket kept: confirm it on Ticket")
                                   : tr("Draw code {0}  no ticket"),
              {code});
}

std::string matches_note(const app::Draw& draw) {
  if (!draw.reported || !draw.ticket || !draw.matches) {
    return {};
  }
  // As a player says it: "4 of 6 + bonus", the bonus named only when it came up.
  const fair::Ticket& t = *draw.ticket;
  const std::string main = std::to_string(draw.matches->main);
  const std::string of = std::to_string(t.main.size());
  if (draw.matches->bonus == 1 && t.bonus.size() == 1) {
    return fill(tr("Your ticket: {0} of {1} + bonus"), {main, of});
  }
  if (draw.matches->bonus > 0) {
    const auto bonus = static_cast<unsigned long>(draw.matches->bonus);
    return fill(
        trn("Your ticket: {0} of {1} + {2} bonus", "Your ticket: {0} of {1} + {2} bonus", bonus),
        {main, of, std::to_string(bonus)});
  }
  return fill(tr("Your ticket: {0} of {1}"), {main, of});
}

std::string secret_note(const app::Draw& draw) {
  if (!draw.reported) {
    return {};
  }
  // The secret itself is for the history and the check: the player matches the code.
  return fill(tr("Draw code {0}, proof kept in History"), {draw_code(draw.commitment)});
}

std::string next_note(const app::Draw& draw) {
  if (!draw.next_commitment) {
    return {};
  }
  return fill(tr("Next draw code {0}"), {draw_code(*draw.next_commitment)});
}

std::string check_note(const app::Draw& draw) {
  if (draw.link.empty()) {
    return {};
  }
  // As much of the link as the line holds; the QR code carries all of it. With no page to check
  // it on, the code holds the proof itself, and the line says what checks it (a phone's line
  // has no room for a piece of the proof beside that; History has the whole of it).
  constexpr std::size_t kShown = 24;
  if (!fair::links_to_page(draw.link)) {
    return std::string(tr("Check it: lotto verify or verify-draw.py"));
  }
  return fill(tr("Check this draw: {0}"), {fair::shown_link(draw.link, kShown)});
}

std::string verdict_line(const app::Verdict& v, std::string_view title, bool translated) {
  using Why = app::Verdict::Why;
  // English as `lotto verify` prints it, or the player's words: each pattern a message.
  const auto say = [translated](std::string_view msgid) { return translated ? tr(msgid) : msgid; };
  const auto n = [](auto number) { return std::to_string(number); };
  switch (v.why) {
    case Why::None:
      break;
    case Why::OtherVersion:
      return fill(say(N_("refused: version: the draw was made by lotto {0} and this is lotto {1}, "
                         "whose draws may differ; verify it with that version")),
                  {v.made_by, app::version()});
    case Why::NoSuchGame:
      return v.other.empty()
                 ? fill(say(N_("refused: game: this build has no game \"{0}\"")), {v.game})
                 : fill(say(N_("refused: game: this build has no game \"{0}\"; the commitment is "
                               "for {1}")),
                        {v.game, v.other});
    case Why::GameChanged:
      return fill(say(N_("refused: game: changed; the commitment is for {0}, not {1}")),
                  {v.other, v.game});
    case Why::RulesChanged:
      return fill(say(N_("refused: rules: changed; the draw was made under rules {0}, and this "
                         "build's {1} draws under rules {2}")),
                  {v.rules, v.game, v.build_rules});
    case Why::BadInput:
      return fill(say(N_("refused: input: {0}")), {v.input_problem});
    case Why::SecretNotSeeded:
      return fill(say(N_("refused: secret: changed; it is not the secret seed {0} gives its "
                         "opening {1}, which the proof says it is")),
                  {n(v.seed), n(v.opening)});
    case Why::DidNotFinish:
      return fill(say(N_("refused: game: the draw of \"{0}\" did not finish")), {v.game});
    case Why::CommitmentChanged:
      return std::string(say(
          N_("refused: commitment: changed; it is not the one this secret was committed with")));
    case Why::SecretChanged:
      return std::string(
          say(N_("refused: secret: changed; it does not match the commitment shown "
                 "before the ticket was given")));
    case Why::NumbersDiffer:
      return fill(say(N_("refused: input: changed, or the numbers; this secret with input "
                         "\"{0}\" draws {1}, not {2}")),
                  {v.input, v.drawn, v.shown});
  }
  // A player knows the game by its title, not by the name of its screen's file.
  const std::string numbers = fair::show_numbers(v.result.main.span(), v.result.bonus.span());
  const std::string_view game = translated ? shown_text(title) : title;
  switch (v.shows) {
    case app::Verdict::Shows::Older:
      return fill(say(N_("verified: {0}: {1}; an older proof, which names neither the rules nor "
                         "how its secret was made")),
                  {game, numbers});
    case app::Verdict::Shows::Seeded:
      return fill(say(N_("verified: {0}: {1}; seeded: anyone who knows the seed knows the secret")),
                  {game, numbers});
    case app::Verdict::Shows::Committed:
      break;
  }
  return fill(
      say(N_(
          "verified: {0}: {1}; these numbers follow from the secret committed before your input")),
      {game, numbers});
}

std::string not_a_proof(std::string_view why, bool translated) {
  const std::string_view pattern = N_("refused: not a proof: {0}");
  return fill(translated ? tr(pattern) : pattern, {why});
}

namespace {

// The sentences the lower layers store in labels, in English with their values in place: the
// view finds which one a label holds and shows it in the language in use with the same values
// (each itself looked up: a game's title is a message of its own). A message with one form has
// an empty plural; one with two takes its count from its first value.
bool whole_number(std::string_view v);

// A history row's shape, no message: its time, then its numbers, shown as they are.
constexpr std::string_view kHistoryLine = "{0}-{1}-{2} {3}:{4}  {5}";

struct Stored {
  PluralMessage message;
  bool numbers = false;  // each place holds a whole number, so a loose pattern matches no prose
  constexpr Stored(std::string_view singular, std::string_view plural, bool n = false)
      : message{singular, plural}, numbers(n) {}
  constexpr Stored(PluralMessage m) : message(m) {}  // NOLINT(google-explicit-constructor)
};
constexpr Stored kStored[] = {
    {N_("Your ticket for {0}"), {}},
    {N_("Main numbers {0} to {1}"), {}},
    {N_("Bonus numbers {0} to {1}"), {}},
    {N_("Main {0}   Bonus {1}"), {}},
    {N_("Main {0}"), {}},
    {N_("Left to pick: {0} main, {1} bonus"), {}},
    {N_("Left to pick: {0} main"), {}},
    {N_("Left to pick: {0} bonus"), {}},
    {N_("{0} is not one of this game's main numbers, {1} to {2}"), {}},
    {N_("{0} is not one of this game's bonus numbers, {1} to {2}"), {}},
    {N_("{0} main numbers are picked; tap one to take it back"), {}},
    {N_("{0} bonus numbers are picked; tap one to take it back"), {}},
    N_("{0} draw kept (the latest {1} are kept)", "{0} draws kept (the latest {1} are kept)"),
    // A history row: when (in UTC, shown in local time) and the numbers drawn.
    {kHistoryLine, {}},
    // TRANSLATORS: {0} the numbers of the player's ticket, {1} what they matched ("3 of 7").
    {N_("Ticket {0}: {1}"), {}},
    // TRANSLATORS: {0} what the player's best ticket of a game matched ("3 of 7 + 1 bonus").
    {N_("Best result: {0}"), {}},
    {N_("Game {0} of {1}"), {}, true},
    // TRANSLATORS: the rows of the history's list shown now, of {2} kept draws of the game.
    {N_("Draws {0} to {1} of {2}"), {}, true},
    // TRANSLATORS: what the tallest bar of the history's chart stands for: {0} draws.
    N_("Tallest bar: {0} time", "Tallest bar: {0} times"),
    {N_("{0} of {1} + {2} bonus"), {}, true},
    {N_("{0} of {1}"), {}, true},
};

// A time as stored, "YYYY-MM-DD HH:MM" in UTC, in the player's zone and in the order the
// language writes dates; the values as they were when they are no time.
std::string local_time(const std::vector<std::string_view>& v) {
  int f[5] = {};
  for (std::size_t i = 0; i < 5; ++i) {
    if (!whole_number(v[i])) {
      return {};
    }
    f[i] = std::stoi(std::string(v[i]));
  }
  std::tm utc{};
  utc.tm_year = f[0] - 1900;
  utc.tm_mon = f[1] - 1;
  utc.tm_mday = f[2];
  utc.tm_hour = f[3];
  utc.tm_min = f[4];
  const std::time_t at = timegm(&utc);
  std::tm local{};
  if (at == static_cast<std::time_t>(-1) || localtime_r(&at, &local) == nullptr) {
    return {};
  }
  const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  // TRANSLATORS: a date and time: {0} the year, {1} the month, {2} the day (two digits each but
  // the year), {3} the hour (0-23), {4} the minute. Put them in the order your language writes
  // dates in.
  return fill(tr("{0}-{1}-{2} {3}:{4}"),
              {std::to_string(local.tm_year + 1900), two(local.tm_mon + 1), two(local.tm_mday),
               two(local.tm_hour), two(local.tm_min)});
}
// Sentences the lower layers store whole.
[[maybe_unused]] constexpr std::string_view kStoredWhole[] = {
    N_("No game yet"),
    N_("Main"),
    N_("Open a game first, then its Ticket button"),
    N_("Your ticket is ready: tap Play"),
    N_("This session keeps no history"),
    N_("This session keeps no history (lotto play keeps it unless --no-history)"),
    N_("No draw kept yet"),
    N_("No ticket played in this game yet"),
};

// The values of `text` in the places of `pattern`, or false when it is not of that pattern. Each
// place takes the least text up to the literal after it; the last runs to the end.
bool match(std::string_view pattern, std::string_view text, std::vector<std::string_view>& values) {
  values.clear();
  std::size_t p = 0;
  std::size_t t = 0;
  bool open = false;  // a place waits for the literal after it to close it
  while (p <= pattern.size()) {
    const std::size_t place = pattern.find('{', p);
    const std::size_t end = place == std::string_view::npos ? pattern.size() : place;
    const std::string_view literal = pattern.substr(p, end - p);
    if (open) {
      const std::size_t at =
          literal.empty() && place == std::string_view::npos ? text.size() : text.find(literal, t);
      if (at == std::string_view::npos || (literal.empty() && place != std::string_view::npos)) {
        return false;
      }
      values.push_back(text.substr(t, at - t));
      t = at;
    } else if (text.substr(t, literal.size()) != literal) {
      return false;
    }
    t += literal.size();
    if (place == std::string_view::npos) {
      return t == text.size() && (!open || !values.back().empty());
    }
    const std::size_t close = pattern.find('}', place);
    if (close == std::string_view::npos) {
      return false;
    }
    p = close + 1;
    open = true;
  }
  return false;
}

bool whole_number(std::string_view v) {
  return !v.empty() && v.size() <= 9 &&
         std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A stored sentence in the language in use, made once per text and language.
std::optional<std::string_view> stored_text(std::string_view text) {
  static std::unordered_map<std::string, std::string> made;
  static std::string made_in;
  if (made_in != current_language()) {
    made.clear();
    made_in = std::string(current_language());
  }
  const std::string key(text);
  if (const auto it = made.find(key); it != made.end()) {
    return it->second;
  }
  std::vector<std::string_view> values;
  for (const Stored& stored : kStored) {
    const PluralMessage& s = stored.message;
    for (const std::string_view form : {s.singular, s.plural}) {
      if (form.empty() || !match(form, text, values)) {
        continue;
      }
      if (stored.numbers && !std::all_of(values.begin(), values.end(), whole_number)) {
        continue;
      }
      if (s.singular.substr(0, 20) == kHistoryLine.substr(0, 20)) {
        std::string line = local_time(values);
        if (line.empty()) {
          continue;
        }
        for (std::size_t i = 5; i < values.size(); ++i) {
          line += "  ";
          line += shown_text(values[i]);
        }
        return made.emplace(key, std::move(line)).first->second;
      }
      std::optional<std::string_view> pattern;
      if (s.plural.empty()) {
        pattern = find_message(s.singular);
      } else if (whole_number(values.front())) {
        pattern = find_message(s.singular, s.plural, std::stoul(std::string(values.front())));
      }
      if (!pattern) {
        continue;
      }
      std::vector<std::string> shown;
      for (const std::string_view v : values) {
        shown.emplace_back(shown_text(v));
      }
      while (shown.size() < 4) {
        shown.push_back("{" + std::to_string(shown.size()) + "}");
      }
      return made.emplace(key, fill(*pattern, {shown[0], shown[1], shown[2], shown[3]}))
          .first->second;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view language_caption(std::string_view label) {
  if (current_language() == kPseudoLanguage) {
    return tr(label);
  }
  return tr_in(next_language(), label);
}

std::string_view shown_text(std::string_view text) {
  const bool letters = std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
  if (!letters) {
    // A history row is all digits, but its time is shown in the player's zone and order.
    return text.find(':') != std::string_view::npos ? stored_text(text).value_or(text) : text;
  }
  if (const auto found = find_message(text)) {
    return *found;
  }
  return stored_text(text).value_or(text);
}

std::string_view advert_text(bool test) { return test ? tr("Test ad") : tr("Advertisement"); }

std::string_view close_advert_caption() { return tr("Close the advert"); }

std::string_view close_banner_caption() { return tr("Close the banner"); }

std::string_view spoken_caption(std::string_view caption) {
  if (caption == "\xE2\x80\xB9" || caption == "<" || caption == "\xC2\xAB") {  // ‹ < «
    return tr("Previous page");
  }
  if (caption == "\xE2\x80\xBA" || caption == ">" || caption == "\xC2\xBB") {  // › > »
    return tr("Next page");
  }
  if (caption == "\xC3\x97") {  // ×
    return tr("Close");
  }
  return caption;
}

std::string_view sound_offer(bool muted) { return muted ? tr("Sound on") : tr("Sound off"); }

std::string_view sound_state(bool muted) { return muted ? tr("Sound off") : tr("Sound on"); }

std::string_view game_ended_message() {
  return tr("The game has ended. Reload the page to play again.");
}

std::string_view data_not_loaded_message() { return tr("The game data did not load:\n"); }

std::string_view could_not_start_message() { return tr("The game could not start:\n"); }

void DrawNotes::update(const app::Draw& draw) {
  const auto same = [&](const Facts& f) {
    return f.commitment == draw.commitment && f.ticket == draw.ticket &&
           f.ticket_unplayed == draw.ticket_unplayed && f.reported == draw.reported &&
           f.matches.has_value() == draw.matches.has_value() &&
           (!f.matches ||
            (f.matches->main == draw.matches->main && f.matches->bonus == draw.matches->bonus)) &&
           f.next == draw.next_commitment && f.link == draw.link &&
           f.language == current_language();
  };
  if (made_ && same(*made_)) {
    return;
  }
  made_ = Facts{draw.commitment,
                draw.ticket,
                draw.ticket_unplayed,
                draw.reported,
                draw.matches,
                draw.next_commitment,
                draw.link,
                std::string(current_language())};
  commitment = commitment_note(draw);
  matches = matches_note(draw);
  secret = secret_note(draw);
  next = next_note(draw);
  check = check_note(draw);
  // The ticket's own numbers, to show beside the drawn ones, each marked where it came up.
  mine.clear();
  mine_count = 0;
  if (draw.reported && draw.ticket && draw.result) {
    const auto put = [&](const std::vector<std::int32_t>& picked, const host::Numbers& drawn,
                         bool bonus) {
      for (const std::int32_t n : picked) {
        if (mine_count == kMostMine || n < 0 || n > 99) {
          return;
        }
        mine += static_cast<char>('0' + n / 10);
        mine += static_cast<char>('0' + n % 10);
        mine_matched[mine_count] = std::find(drawn.begin(), drawn.end(), n) != drawn.end();
        mine_bonus[mine_count] = bonus;
        ++mine_count;
      }
    };
    put(draw.ticket->main, draw.result->main, false);
    put(draw.ticket->bonus, draw.result->bonus, true);
  }
}

std::string_view DrawNotes::mine_text(std::size_t i) const {
  return std::string_view(mine).substr(i * 2, 2);
}

}  // namespace view
