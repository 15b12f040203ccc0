// Draws anyone can check: the hash against its published vectors, the commitment and the seed,
// tickets, proofs, `lotto verify` on every kind of tampering, and a thousand draws recomputed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "app/fairness.hpp"
#include "cli_run.hpp"
#include "engine/screen_data.hpp"
#include "fair/proof.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/words.hpp"
#include "host/frame.hpp"
#include "scratch_path.hpp"
#include "source_data.hpp"

namespace {

// FIPS 180-2's examples, and the million a's of its appendix.
TEST(Sha256, GivesThePublishedDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fair::to_hex(fair::sha256(c.message)), c.digest) << c.message.size() << " bytes";
  }
}

// A digest has one spelling, as to_hex writes it: lower case.
TEST(Proof, HexReadsLowerCaseAndRefusesAnythingElse) {
  const auto d = fair::sha256("abc");
  EXPECT_EQ(fair::from_hex(fair::to_hex(d)), d);
  std::string upper = fair::to_hex(d);
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  for (const std::string& bad : {std::string(), std::string(63, 'a'), std::string(65, 'a'),
                                 std::string(63, 'a') + "g", std::string(64, ' '), upper}) {
    EXPECT_FALSE(fair::from_hex(bad)) << bad;
  }
}

// Every part of a commitment and of a seed changes it: nobody can move a draw to another game,
// version or ticket and keep its proof.
TEST(Proof, CommitmentAndSeedDependOnEveryPart) {
  const fair::Secret s = fair::derived_secret(1, 0);
  fair::Secret t = s;
  t[31] ^= 1;
  const auto c = fair::commitment(s, "PlayScreen", "0.2.0");
  EXPECT_NE(c, fair::commitment(t, "PlayScreen", "0.2.0"));
  EXPECT_NE(c, fair::commitment(s, "PlayScreen1", "0.2.0"));
  EXPECT_NE(c, fair::commitment(s, "PlayScreen", "0.2.1"));
  const auto seed = fair::draw_seed(s, "1-2-3-4-5-6_7-8", "PlayScreen", "0.2.0");
  EXPECT_NE(seed, fair::draw_seed(t, "1-2-3-4-5-6_7-8", "PlayScreen", "0.2.0"));
  EXPECT_NE(seed, fair::draw_seed(s, "1-2-3-4-5-6_7-9", "PlayScreen", "0.2.0"));
  EXPECT_NE(seed, fair::draw_seed(s, "1-2-3-4-5-6_7-8", "PlayScreen1", "0.2.0"));
  EXPECT_NE(seed, fair::draw_seed(s, "1-2-3-4-5-6_7-8", "PlayScreen", "0.2.1"));
  // The commitment is not the seed's first words, nor the secret itself.
  EXPECT_NE(fair::to_hex(c), fair::to_hex(s));
  // Derived secrets repeat for the same seed and opening, and only then.
  EXPECT_EQ(fair::derived_secret(7, 3), fair::derived_secret(7, 3));
  EXPECT_NE(fair::derived_secret(7, 3), fair::derived_secret(7, 4));
  EXPECT_NE(fair::derived_secret(7, 3), fair::derived_secret(8, 3));
  EXPECT_NE(fair::fresh_secret(), fair::fresh_secret());
}

TEST(Ticket, ReadsEitherFormAndKeepsItsNumbersAscending) {
  std::string why;
  const auto a = fair::parse_ticket("12,5,1+7,3", why);
  ASSERT_TRUE(a) << why;
  EXPECT_EQ(fair::input_text(a), "1-5-12_3-7");
  EXPECT_EQ(fair::parse_ticket("1-5-12_3-7", why), a);
  EXPECT_EQ(fair::input_text(std::nullopt), "none");
  const auto walk = fair::parse_ticket("4,9,21", why);
  ASSERT_TRUE(walk);
  EXPECT_EQ(fair::input_text(walk), "4-9-21");
}

// A draw's input: the ticket's text, then '@' and the player's confirming value; a proof made
// before draws took one carries the ticket alone.
TEST(Input, ReadsWhatItWritesAndTheTicketAloneOfAnOlderProof) {
  const fair::Ticket t{{1, 5, 12}, {3, 7}};
  const struct {
    fair::Input input;
    const char* text;
  } cases[] = {
      {{t, 1834}, "1-5-12_3-7@1834"},
      {{std::nullopt, 1834}, "none@1834"},
      {{t, 0}, "1-5-12_3-7@0"},
      {{t, std::nullopt}, "1-5-12_3-7"},
      {{std::nullopt, std::nullopt}, "none"},
      {{fair::Ticket{{4, 9, 21}, {}}, 18446744073709551615u}, "4-9-21@18446744073709551615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fair::input_text(c.input), c.text);
    std::string why;
    const auto back = fair::parse_input(c.text, why);
    ASSERT_TRUE(back) << c.text << ": " << why;
    EXPECT_EQ(*back, c.input) << c.text;
  }
  std::string why;
  EXPECT_FALSE(fair::parse_input("1-5-12_3-7@", why));
  EXPECT_NE(why.find("confirming value"), std::string::npos) << why;
}

TEST(Ticket, RefusesWhatNoGameTakesAndSaysWhy) {
  const fair::TicketShape shape{6, 2, 1, 46, 1, 46};  // six of 1..45, two bonus of 1..45
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "main numbers"},
      {"1,,2,3,4,5+6,7", "not a whole number"},
      {"a,2,3,4,5,6+7,8", "not a whole number"},
      {"1,2,3,4,5,6+x", "not a whole number"},
      {"1,2,3,4,5,99999999999+7,8", "not a whole number"},
      {"1,2,3,4,5+7,8", "6 main numbers, not 5"},
      {"1,2,3,4,5,6,7+7,8", "6 main numbers, not 7"},
      {"1,2,3,4,5,6", "2 bonus numbers, not 0"},
      {"0,2,3,4,5,6+7,8", "main number 0 is outside 1 to 45"},
      {"1,2,3,4,5,46+7,8", "main number 46 is outside 1 to 45"},
      {"1,2,3,4,5,-6+7,8", "outside"},
      {"1,2,3,4,5,5+7,8", "main number 5 is picked twice"},
      {"1,2,3,4,5,6+8,8", "bonus number 8 is picked twice"},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto t = fair::parse_ticket(c.text, why);
    const bool ok = t && fair::check_ticket(*t, shape, why);
    EXPECT_FALSE(ok) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
  std::string why;
  EXPECT_FALSE(fair::parse_ticket(std::string(300, '1'), why));
  const auto good = fair::parse_ticket("45,2,3,4,5,1+45,1", why);
  ASSERT_TRUE(good);
  EXPECT_TRUE(fair::check_ticket(*good, shape, why)) << why;
}

TEST(Ticket, CountsMatchesMainAgainstMainAndBonusAgainstBonus) {
  const fair::Ticket t{{3, 9, 17, 25, 31, 40, 44}, {2, 4}};
  const std::vector<std::int32_t> main{3, 17, 8, 25, 31, 9, 45};
  const std::vector<std::int32_t> bonus{4, 40};  // 40 is a main pick: it does not count here
  const auto m = fair::match(t, main, bonus);
  EXPECT_EQ(m.main, 5);
  EXPECT_EQ(m.bonus, 1);
  EXPECT_EQ(fair::matches_line(t, m), "5 of 7 + 1 bonus");
  const fair::Ticket walk{{4, 9}, {}};
  EXPECT_EQ(fair::matches_line(walk, fair::match(walk, main, {})), "1 of 2");
}

// Both formats round-trip, in a link too, and a link whose characters a mail program or a
// browser percent-encoded reads the same (%7E is '~').
TEST(Proof, ATokenRoundTripsAndALinkGivesItsToken) {
  fair::Proof p;
  p.game = "PlayScreenOZlotto";
  p.version = "0.2.0";
  p.rules = "0123456789abcdef";
  p.derived = fair::Derivation{3, 1};
  p.secret = fair::derived_secret(3, 1);
  p.input = "1-2-3-4-5-6-7_8-9@1834";
  p.commitment = fair::commitment(p.secret, p.game, p.version);
  p.numbers = "3-17-8-25-31-9-40_4-2";
  fair::Proof old = p;
  old.format = fair::Format::Old;
  const std::string token = fair::proof_token(p);
  EXPECT_EQ(token.rfind("f2~PlayScreenOZlotto~0.2.0~0123456789abcdef~seed-3-1~", 0), 0u) << token;
  EXPECT_EQ(fair::proof_token(old).rfind("PlayScreenOZlotto~0.2.0~" + fair::to_hex(p.secret), 0),
            0u);
  std::string encoded;
  for (const char c : token) {
    encoded += c == '~' ? std::string("%7E") : c == '-' ? std::string("%2d") : std::string(1, c);
  }
  std::string why;
  for (const auto& [text, want] : std::vector<std::pair<std::string, std::string>>{
           {token, token},
           {"https://example.test/lotto.html?verify=" + token, token},
           {"lotto.html?a=1&verify=" + token + "&b=2#top", token},
           {"https://example.test/lotto.html?verify=" + encoded, token},
           {fair::proof_token(old), fair::proof_token(old)}}) {
    const auto back = fair::parse_proof(text, why);
    ASSERT_TRUE(back) << text << ": " << why;
    EXPECT_EQ(fair::proof_token(*back), want);
  }
  for (const std::string& bad : {"?verify=" + token + "%7", "?verify=" + token + "%zz"}) {
    EXPECT_FALSE(fair::parse_proof(bad, why));
    EXPECT_NE(why.find("is a % not followed by two hexadecimal digits"), std::string::npos) << why;
  }
}

// A verify link with garbage: a clear message naming the part, never a crash.
TEST(Proof, GarbageIsRefusedNamingThePart) {
  const std::string s(64, 'a');
  const std::string upper(64, 'A');
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "parts given"},
      {"?verify=", "parts given"},
      {"a~b~c", "3 parts"},
      {"Play Screen~0.2.0~" + s + "~none~" + s, "game:"},
      {"PlayScreen~~" + s + "~none~" + s, "version:"},
      {"PlayScreen~0.2.0~" + s.substr(1) + "~none~" + s, "secret:"},
      {"PlayScreen~0.2.0~" + s + "~1,2+3~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~1-2_3@~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~none@12x~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~none@-1~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~1-2@3@4~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~@1834~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~none@99999999999999999999~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~nothing~" + s, "input:"},
      {"PlayScreen~0.2.0~" + s + "~none~zz", "commitment:"},
      {"PlayScreen~0.2.0~" + s + "~none~" + s + "~%00", "numbers:"},
      {std::string(5000, '~'), "too long"},
      {"PlayScreen~0.2.0~" + s + "~none~" + s + "~1~2", "7 parts"},
      {"PlayScreen~0.2.0~" + upper + "~none~" + s, "secret: expected 64 lower-case"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~fresh~" + s + "~none", "7 parts"},
      {"f2~PlayScreen~0.2.0~0123456789ABCDEF~fresh~" + s + "~none~" + s, "rules:"},
      {"f2~PlayScreen~0.2.0~0123456789abcde~fresh~" + s + "~none~" + s, "rules:"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~stale~" + s + "~none~" + s, "made:"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~seed-07-1~" + s + "~none~" + s, "made:"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~seed-1~" + s + "~none~" + s, "made:"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~seed-4294967296-1~" + s + "~none~" + s, "made:"},
      {"f2~PlayScreen~0.2.0~0123456789abcdef~fresh~" + s + "~none~" + upper, "commitment:"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(fair::parse_proof(c.text, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text.substr(0, 80) << ": " << why;
  }
}

// One draw played through the app as a player plays it: the proof its reveal shows.
struct Played {
  fair::Proof proof;
  host::DrawResult result;
};

Played play(app::App& a, const std::string& game) {
  engine::Engine& e = a.engine();
  EXPECT_TRUE(e.open(game));
  const auto g = app::game_of(e.screen()->data());
  for (const std::string_view op : g->trait->plays) {
    e.invoke(g->data->type->name, op);
    for (int i = 0; i < 60 * 600 && a.fairness().current() && !a.fairness().current()->result;
         ++i) {
      e.frame(host::kFixedFrame);
      const auto* c = e.screen()->first_of(g->data->type->name);
      if (!g->trait->busy(*c->component)) {
        break;
      }
    }
  }
  const auto& d = a.fairness().current();
  EXPECT_TRUE(d && d->result) << game;
  return {d->proof(), d->result.value_or(host::DrawResult{})};
}

std::vector<std::string> games(const std::vector<engine::ScreenData>& screens) {
  std::vector<std::string> out;
  for (const auto& s : screens) {
    if (app::game_of(s)) {
      out.push_back(s.name);
    }
  }
  return out;
}

std::unique_ptr<app::App> fresh_app() {
  app::Setup setup = source_setup();  // no seed: every secret comes fresh from the system
  std::ostringstream err;
  auto a = app::App::create(setup, err, "test");
  EXPECT_TRUE(a) << err.str();
  EXPECT_EQ(a->fairness().how(), app::Secrets::Fresh);
  return a;
}

// A ticket for a game, picked with a test generator from the game's own shape.
fair::Ticket some_ticket(const engine::ScreenData& screen, std::mt19937& pick) {
  const auto shape = app::ticket_shape(*app::game_of(screen));
  const auto part = [&](int count, std::int32_t low, std::int32_t high) {
    std::vector<std::int32_t> all;
    for (std::int32_t v = low; v < high; ++v) {
      all.push_back(v);
    }
    std::shuffle(all.begin(), all.end(), pick);
    all.resize(static_cast<std::size_t>(count));
    std::sort(all.begin(), all.end());
    return all;
  };
  return {part(shape.main, shape.main_low, shape.main_high),
          part(shape.bonus, shape.bonus_low, shape.bonus_high)};
}

// What `lotto verify` says of a proof, changed in one part.
TEST(Verify, RefusesEachTamperingNamingWhatChanged) {
  auto a = fresh_app();
  std::string why;
  const auto& screens = a->engine().build();
  ASSERT_TRUE(a->fairness().set_ticket(
      screens[static_cast<std::size_t>(a->engine().find_screen("PlayScreenPowerLotto"))],
      fair::Ticket{{1, 2, 3, 4, 5, 6, 7}, {1, 2}}));
  // As the ticket screen does: the commitment shown before the press that plays the ticket.
  std::uint64_t now = 5000;
  a->fairness().set_clock([&now] { return now; });
  a->fairness().commitment_for("PlayScreenPowerLotto");
  now += 1834;
  const Played p = play(*a, "PlayScreenPowerLotto");
  ASSERT_EQ(p.proof.input, "1-2-3-4-5-6-7_1-2@1834");
  const auto token = fair::proof_token(p.proof);
  const auto verdict = [&](const fair::Proof& proof) {
    return run_lotto({"verify", fair::proof_token(proof)});
  };
  const auto ok = verdict(p.proof);
  ASSERT_EQ(ok.code, 0) << ok.out << ok.err;
  using Why = app::Verdict::Why;
  EXPECT_EQ(ok.out, "verified: PlayScreenPowerLotto: " +
                        fair::show_numbers(p.result.main.span(), p.result.bonus.span()) +
                        "; these numbers follow from the secret committed before your input\n");

  fair::Proof secret = p.proof;
  secret.secret[0] ^= 0x80;
  fair::Proof commitment = p.proof;
  commitment.commitment[5] ^= 1;
  fair::Proof game = p.proof;
  game.game = "PlayScreenOZlotto";
  fair::Proof unknown = p.proof;
  unknown.game = "Home";
  fair::Proof version = p.proof;
  version.version = "0.1.9";
  fair::Proof input = p.proof;
  input.input = "1-2-3-4-5-6-8_1-2";
  fair::Proof confirm = p.proof;
  confirm.input = "1-2-3-4-5-6-7_1-2@1835";
  fair::Proof unconfirmed = p.proof;
  unconfirmed.input = "1-2-3-4-5-6-7_1-2";
  fair::Proof numbers = p.proof;
  numbers.numbers = "1-2-3-4-5-6-7_1-2";
  fair::Proof rules = p.proof;
  rules.rules = "0123456789abcdef";
  fair::Proof made = p.proof;
  made.derived = fair::Derivation{1, 0};
  const struct {
    const char* what;
    const fair::Proof& proof;
    app::Verdict::Why why;
    const char* says;
  } cases[] = {
      {"secret", secret, Why::SecretChanged, "refused: secret: changed"},
      {"commitment", commitment, Why::CommitmentChanged, "refused: commitment: changed"},
      {"game", game, Why::GameChanged,
       "refused: game: changed; the commitment is for PlayScreenPowerLotto"},
      {"not a game", unknown, Why::NoSuchGame, "refused: game: this build has no game \"Home\""},
      {"version", version, Why::OtherVersion, "refused: version: the draw was made by lotto 0.1.9"},
      {"input", input, Why::NumbersDiffer, "refused: input: changed"},
      {"confirming value", confirm, Why::NumbersDiffer, "refused: input: changed"},
      {"confirming value dropped", unconfirmed, Why::NumbersDiffer, "refused: input: changed"},
      {"numbers", numbers, Why::NumbersDiffer, "refused: input: changed, or the numbers"},
      {"rules", rules, Why::RulesChanged,
       "refused: rules: changed; the draw was made under rules 0123456789abcdef"},
      {"made", made, Why::SecretNotSeeded,
       "refused: secret: changed; it is not the secret seed 1 gives its opening 0"},
  };
  for (const auto& c : cases) {
    const auto r = verdict(c.proof);
    EXPECT_EQ(r.code, 1) << c.what << ": " << r.out << r.err;
    EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << c.what << ": " << r.out;
    // The verdict names the part as a fact; the page words a refusal as the terminal does.
    const app::Verdict v = app::verify(screens, c.proof);
    EXPECT_EQ(v.why, c.why) << c.what;
    EXPECT_EQ(view::verdict_line(v, "Power Lotto") + "\n", r.out) << c.what;
  }
  // One spelling per draw: the same ticket and value written any other way, a ticket that is
  // not this game's, or a confirming value out of its bounds, is refused naming the input, so
  // nobody can try spellings (or values) until a draw wins.
  for (const char* respelt :
       {"01-2-3-4-5-6-7_1-2@1834", "2-1-3-4-5-6-7_1-2@1834", "1-2-3-4-5-6_1-2@1834",
        "1-2-3-4-5-6-7-8_1-2@1834", "1-1-1-1-1-1-1_1-2@1834", "1-2-3-4-5-6-7_1-2@01834",
        "1-2-3-4-5-6-7_1-2@0000", "1-2-3-4-5-6-7_1-2@86400001", "1-2-3-4-5-6-7_1-2@999999999",
        "1-2-3-4-5-6-99_1-2@1834", "0-2-3-4-5-6-7_1-2@1834", "1-2-3-4-5-6-7@1834",
        "1-2-3-4-5-6-7_1-21@1834", "1-2-3-4-5-6-7_1-2-3@1834"}) {
    fair::Proof q = p.proof;
    q.input = respelt;
    const auto r = verdict(q);
    EXPECT_EQ(r.code, 1) << respelt << ": " << r.out << r.err;
    EXPECT_EQ(r.out.rfind("refused: input: ", 0), 0u) << respelt << ": " << r.out;
  }
  // The same proof by its parts.
  const auto parts = run_lotto(
      {"verify", "--game", p.proof.game, "--secret", fair::to_hex(p.proof.secret), "--input",
       p.proof.input, "--commitment", fair::to_hex(p.proof.commitment), "--rules", p.proof.rules});
  EXPECT_EQ(parts.code, 0) << parts.err;
  EXPECT_EQ(parts.out, ok.out);
  // The parts with another version's --made-by are that version's proof, refused as the token
  // naming it is: the version is part of what the commitment was made for.
  const auto other =
      run_lotto({"verify", "--game", p.proof.game, "--secret", fair::to_hex(p.proof.secret),
                 "--input", p.proof.input, "--commitment", fair::to_hex(p.proof.commitment),
                 "--rules", p.proof.rules, "--made-by", "0.1.9"});
  EXPECT_EQ(other.code, 1) << other.out << other.err;
  EXPECT_EQ(other.out, verdict(version).out);
  // A file of proofs with CRLF line ends, and a link a mail program percent-encoded, read as
  // the page reads them.
  std::string encoded = "https://example.test/lotto.html?verify=" + token;
  for (std::size_t at; (at = encoded.find('~')) != std::string::npos;) {
    encoded.replace(at, 1, "%7E");
  }
  const auto crlf = run_lotto({"verify", "-"}, {}, token + "\r\n" + encoded + "\r\n");
  EXPECT_EQ(crlf.code, 0) << crlf.out << crlf.err;
  EXPECT_EQ(crlf.out, ok.out + ok.out);
  // A batch's exit is its worst line's, wherever that line stands: a tampered proof before a
  // good one, or after, still fails the batch; a line that is no proof fails it as a usage
  // error.
  fair::Proof tampered = p.proof;
  tampered.commitment[0] ^= 1;
  const std::string bad = fair::proof_token(tampered);
  for (const auto& [batch, code] :
       {std::pair{bad + "\n" + token + "\n", 1}, std::pair{token + "\n" + bad + "\n", 1},
        std::pair{"nonsense\n" + bad + "\n" + token + "\n", 2},
        std::pair{bad + "\nnonsense\n" + token + "\n", 2}}) {
    const auto r = run_lotto({"verify", "-"}, {}, batch);
    EXPECT_EQ(r.code, code) << batch << r.out << r.err;
  }
  const auto garbage = run_lotto({"verify", "?verify=%3Cscript%3E"});
  EXPECT_EQ(garbage.code, 2);
  EXPECT_EQ(garbage.out.rfind("refused: not a proof: ", 0), 0u) << garbage.out;
  EXPECT_EQ(run_lotto({"verify"}).code, 2);
  EXPECT_EQ(run_lotto({"verify", token, "--game", "PlayScreen"}).code, 2);
}

// A batch on standard input is read under a script's bounds: one line too long, or more input
// than a script may hold, is refused as what it is, without reading it whole.
TEST(Verify, ABatchTooLongIsRefusedForWhatItIs) {
  const struct {
    const char* what;
    std::string input;
    const char* says;
  } cases[] = {
      {"a long line among comments", "# one\n# two\n" + std::string(65537, 'x') + "\n# after\n",
       "lotto verify: <stdin>:3: a line of more than 65536 bytes; expected one proof a line\n"},
      {"a long last line without its end", "# one\n" + std::string(200000, 'x'),
       "lotto verify: <stdin>:2: a line of more than 65536 bytes; expected one proof a line\n"},
      {"more than a script holds", std::string((std::size_t{16} << 20) + 1, '\n'),
       "lotto verify: more than 16 MiB on standard input; expected at most that, one proof a "
       "line\n"},
  };
  for (const auto& c : cases) {
    const auto r = run_lotto({"verify", "-"}, {}, c.input);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_EQ(r.err, c.says) << c.what;
  }
  // At the bound itself a line is read, and judged as the proof it is not.
  const auto at = run_lotto({"verify", "-"}, {}, std::string(65536, 'x') + "\n");
  EXPECT_EQ(at.err.find("a line of more than"), std::string::npos) << at.err;
}

// Proofs that 0.2.0 made (tests/data/proofs-0.2.0.txt: fresh and seeded, every game, with and
// without tickets and confirming values, and one draw short of a bonus ball) verify with the
// numbers they verified with then.
TEST(Verify, ProofsMadeBy020StillVerify) {
  std::ifstream proofs(std::string(LOTTO_TEST_DATA) + "/proofs-0.2.0.txt");
  std::ifstream verdicts(std::string(LOTTO_TEST_DATA) + "/proofs-0.2.0.verdicts");
  const std::string text((std::istreambuf_iterator<char>(proofs)),
                         std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const auto r = run_lotto({"verify", "-"}, {}, text);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::istringstream got(r.out);
  std::size_t n = 0;
  for (std::string want, line; std::getline(verdicts, want); ++n) {
    ASSERT_TRUE(std::getline(got, line)) << "verdict " << n + 1 << " is missing";
    EXPECT_EQ(line.rfind(want + "; an older proof", 0), 0u) << line;
  }
  EXPECT_EQ(n, 109u);
}

// A proof names the rules it was drawn under: screens whose pool bounds differ refuse it with
// that cause, not as a changed input.
TEST(Verify, AProofUnderOtherRulesIsRefusedAsRulesChanged) {
  auto a = fresh_app();
  const Played p = play(*a, "PlayScreenPowerLotto");
  const auto dir = scratch_path("lotto_rules_changed");
  std::filesystem::remove_all(dir);
  std::filesystem::copy(LOTTO_SCREENS_DIR, dir);
  const std::string file = (dir / "PlayScreenPowerLotto.json").string();
  std::string screen;
  {
    std::ifstream in(file);
    screen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t at = screen.find("\"maxjp\": 21");
  ASSERT_NE(at, std::string::npos);
  screen.replace(at, 12, "\"maxjp\": 22");
  std::ofstream(file) << screen;
  const auto shipped = run_lotto({"verify", fair::proof_token(p.proof)});
  EXPECT_EQ(shipped.code, 0) << shipped.out;
  const auto changed = run_lotto({"verify", "--screens", dir.string(), fair::proof_token(p.proof)});
  EXPECT_EQ(changed.code, 1) << changed.out << changed.err;
  EXPECT_EQ(
      changed.out.rfind("refused: rules: changed; the draw was made under rules " + p.proof.rules +
                            ", and this build's PlayScreenPowerLotto draws "
                            "under rules ",
                        0),
      0u)
      << changed.out;
  std::filesystem::remove_all(dir);
}

// The scheme's document states every byte a verifier needs; its tables of the shipped games'
// rules and of test vectors are what this program makes, row by row.
std::vector<std::vector<std::string>> table_rows(const std::string& text, std::size_t cells) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| ", 0) != 0 || line.find('`') == std::string::npos) {
      continue;
    }
    std::vector<std::string> row;
    std::size_t from = 1;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1) {
      std::string cell = line.substr(from, bar - from);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
        cell = cell.substr(1, cell.size() - 2);
      }
      row.push_back(cell);
    }
    if (row.size() == cells) {
      rows.push_back(row);
    }
  }
  return rows;
}

TEST(FairDrawsDocument, ItsRulesAndTestVectorsAreWhatTheProgramMakes) {
  std::ifstream in(std::string(LOTTO_SOURCE_DIR) + "/docs/fair-draws.md");
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto build = engine::load_build(LOTTO_SCREENS_DIR, app::builtin_types());
  ASSERT_TRUE(build.problems.empty());
  const auto game = [&](const std::string& name) {
    for (const auto& s : build.screens) {
      if (s.name == name) {
        return app::game_of(s);
      }
    }
    return std::optional<app::Game>();
  };
  const auto rules = table_rows(doc, 3);
  EXPECT_EQ(rules.size(), games(build.screens).size());
  for (const auto& row : rules) {
    const auto g = game(row[0]);
    ASSERT_TRUE(g) << row[0];
    std::string text = row[1];
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) {
      text.replace(at, 2, "\n");
    }
    EXPECT_EQ(fair::rules_text(app::rules_of(*g)), text) << row[0];
    EXPECT_EQ(fair::to_hex(fair::rules_digest(app::rules_of(*g))), row[2]) << row[0];
  }
  const auto vectors = table_rows(doc, 8);
  ASSERT_GE(vectors.size(), 6u);
  bool drew_on = false;
  for (const auto& v : vectors) {
    SCOPED_TRACE(v[0] + " " + v[3]);
    const auto g = game(v[0]);
    ASSERT_TRUE(g);
    const auto made = fair::parse_made(v[1]);
    const auto secret = fair::from_hex(v[2]);
    ASSERT_TRUE(made && secret);
    const fair::Commit w{fair::Format::Ruled, v[0], "0.2.0", fair::rules_digest(app::rules_of(*g)),
                         *made};
    EXPECT_EQ(fair::to_hex(fair::commitment(*secret, w)), v[4]);
    const auto words = fair::draw_seed(*secret, v[3], w);
    std::string seed;
    for (const std::uint32_t word : words) {
      for (int i = 0; i < 4; ++i) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = (word >> (8 * i)) & 0xffu;
        seed += kHex[byte >> 4];
        seed += kHex[byte & 15];
      }
    }
    EXPECT_EQ(seed, v[5]);
    std::seed_seq seeds(words.begin(), words.end());
    std::mt19937 twister(seeds);
    EXPECT_EQ(std::to_string(twister()), v[6]);
    const auto result = app::replay_draw(build.screens, v[0], words);
    ASSERT_TRUE(result) << result.problem().text();
    EXPECT_EQ(app::computed_draw(*g, words), result.value());
    EXPECT_EQ(fair::numbers_text(result->main.span(), result->bonus.span()), v[7]);
    drew_on = drew_on || result->main_drawn_on != 0 || result->bonus_drawn_on != 0;
    // And the proof those make verifies, in this program's words.
    fair::Proof p;
    p.game = v[0];
    p.version = "0.2.0";
    p.rules = fair::rules_name(w.rules);
    p.derived = *made;
    p.secret = *secret;
    p.input = v[3];
    p.commitment = *fair::from_hex(v[4]);
    p.numbers = v[7];
    EXPECT_EQ(app::verify(build.screens, p).kind, app::Verdict::Verified)
        << static_cast<int>(app::verify(build.screens, p).why);
  }
  EXPECT_TRUE(drew_on) << "no vector shows a pool that draws on";
}

// What verify works out from a seed is what the game shows once played to its end, on every
// game, drawn-on positions included.
TEST(Verify, TheComputedDrawIsThePlayedDraw) {
  auto build = engine::load_build(LOTTO_SCREENS_DIR, app::builtin_types());
  ASSERT_TRUE(build.problems.empty());
  std::mt19937 words(3407);
  for (const auto& screen : build.screens) {
    const auto g = app::game_of(screen);
    if (!g) {
      continue;
    }
    for (int i = 0; i < 25; ++i) {
      std::array<std::uint32_t, 8> seed{};
      for (auto& w : seed) {
        w = static_cast<std::uint32_t>(words());
      }
      const auto played = app::replay_draw(build.screens, screen.name, seed);
      ASSERT_TRUE(played) << screen.name << ": " << played.problem().text();
      EXPECT_EQ(app::computed_draw(*g, seed), played.value()) << screen.name << " seed " << i;
    }
  }
}

// The test of honesty: a thousand draws across the games, with and without tickets, each with a
// fresh secret, played as a player plays them; `lotto verify` recomputes every one from its
// proof alone and finds the numbers the reveal showed.
TEST(Verify, AThousandDrawsAcrossTheGamesAllRecompute) {
  auto a = fresh_app();
  const auto& screens = a->engine().build();
  const auto names = games(screens);
  ASSERT_EQ(names.size(), 12u);
  std::mt19937 pick(2512);
  std::string proofs;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    const std::string& game = names[static_cast<std::size_t>(i) % names.size()];
    const auto& screen = screens[static_cast<std::size_t>(a->engine().find_screen(game))];
    if (i % 3 == 0) {
      a->fairness().clear_ticket(game);
    } else {
      ASSERT_TRUE(a->fairness().set_ticket(screen, some_ticket(screen, pick)));
      a->fairness().commitment_for(game);  // as the ticket screen shows it
    }
    const Played p = play(*a, game);
    a->fairness().report();  // the reveal commits to the game's next draw
    proofs += fair::proof_token(p.proof) + "\n";
    // Every draw but each game's first, unticketed, opens from a commitment shown before it.
    EXPECT_EQ(p.proof.input.find('@') == std::string::npos, i < 12 && i % 3 == 0)
        << i << ": " << p.proof.input;
    expected.push_back("verified: " + game + ": " +
                       fair::show_numbers(p.result.main.span(), p.result.bonus.span()) +
                       "; these numbers follow from the secret committed before your input");
  }
  const auto r = run_lotto({"verify", "-"}, {}, proofs);
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::size_t n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    ASSERT_LT(n, expected.size());
    EXPECT_EQ(line, expected[n]);
  }
  EXPECT_EQ(n, expected.size());
}

// The host seeds; a replay from the same session seed makes the same secrets and draws, and a
// ticket given changes the draw (the program cannot pick a draw for a ticket it has not seen).
TEST(Verify, ASeededSessionRepeatsItsDrawsAndATicketChangesThem) {
  const auto seeded = [](std::optional<fair::Ticket> ticket) {
    app::Setup setup = source_setup();
    setup.seed = 41;
    std::ostringstream err;
    auto a = app::App::create(setup, err, "test");
    const auto& screens = a->engine().build();
    if (ticket) {
      EXPECT_TRUE(a->fairness().set_ticket(
          screens[static_cast<std::size_t>(a->engine().find_screen("PlayScreen"))], *ticket));
    }
    return play(*a, "PlayScreen");
  };
  const Played one = seeded(std::nullopt);
  const Played two = seeded(std::nullopt);
  EXPECT_EQ(fair::proof_token(one.proof), fair::proof_token(two.proof));
  const Played ticketed = seeded(fair::Ticket{{1, 2, 3, 4, 5, 6}, {1, 2}});
  EXPECT_EQ(ticketed.proof.commitment, one.proof.commitment) << "committed before the ticket";
  EXPECT_NE(ticketed.result, one.result);
}

// A ticket kept from an earlier draw is known before the next secret is taken: it plays only in
// a draw whose commitment was shown before the press that opened it, mixed with the player's
// confirming value, the milliseconds from the showing to that press.
TEST(ConfirmingInput, AKeptTicketPlaysOnlyUnderACommitmentShownBeforeThePress) {
  auto a = fresh_app();
  std::uint64_t now = 1000;
  a->fairness().set_clock([&now] { return now; });
  const std::string game = "PlayScreenPowerLotto";
  const auto& screen = a->engine().build()[static_cast<std::size_t>(a->engine().find_screen(game))];
  const fair::Ticket ticket{{1, 2, 3, 4, 5, 6, 7}, {1, 2}};
  ASSERT_TRUE(a->fairness().set_ticket(screen, ticket));

  // The first opening takes its secret as it opens, after the ticket was known.
  const Played first = play(*a, game);
  const app::Draw one = *a->fairness().current();
  EXPECT_FALSE(one.ticket);
  EXPECT_TRUE(one.ticket_unplayed);
  EXPECT_EQ(first.proof.input, "none");
  EXPECT_EQ(view::commitment_note(one), "Draw code " + fair::to_hex(one.commitment).substr(0, 4) +
                                            " " + fair::to_hex(one.commitment).substr(4, 4) +
                                            "  ticket kept: confirm it on Ticket");
  EXPECT_EQ(a->fairness().ticket(game), ticket) << "the ticket stays kept";

  // The reveal commits to the next draw before any press, and shows it.
  a->fairness().report();
  const std::string next = fair::to_hex(a->fairness().commitment_for(game));
  ASSERT_TRUE(a->fairness().current()->next_commitment);
  EXPECT_EQ(fair::to_hex(*a->fairness().current()->next_commitment), next);

  now += 1834;  // the player reads the reveal, then presses Play again
  const Played second = play(*a, game);
  EXPECT_EQ(fair::to_hex(second.proof.commitment), next);
  EXPECT_EQ(a->fairness().current()->ticket, ticket);
  EXPECT_EQ(second.proof.input, "1-2-3-4-5-6-7_1-2@1834");
  for (const Played* p : {&first, &second}) {
    const auto r = run_lotto({"verify", fair::proof_token(p->proof)});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
  }

  // Shown on the ticket screen, then left before its reveal: the next opening has no commitment
  // shown before it, and does not play the ticket.
  const std::string shown = fair::to_hex(a->fairness().commitment_for(game));
  now += 20;
  ASSERT_TRUE(a->engine().open(game));
  EXPECT_EQ(fair::to_hex(a->fairness().current()->commitment), shown);
  EXPECT_EQ(a->fairness().current()->confirm, 20u);
  ASSERT_TRUE(a->engine().open("Home"));
  ASSERT_TRUE(a->engine().open(game));
  EXPECT_NE(fair::to_hex(a->fairness().current()->commitment), shown);
  EXPECT_FALSE(a->fairness().current()->ticket);
  EXPECT_FALSE(a->fairness().current()->confirm);
}

// The confirming value is part of the seed: the same secret and ticket draw other numbers for
// another value, so a program that chose the secret for the known ticket still cannot choose
// the draw.
TEST(ConfirmingInput, TheSameSecretAndTicketDrawOtherNumbersForAnotherValue) {
  const fair::Secret opening = fair::derived_secret(90, 0);
  const fair::Secret committed = fair::derived_secret(90, 1);
  std::vector<Played> draws;
  for (const std::uint64_t ms : {1834u, 1835u}) {
    auto a = fresh_app();
    std::uint64_t now = 0;
    a->fairness().set_clock([&now] { return now; });
    const std::string game = "PlayScreenOZlotto";
    ASSERT_TRUE(a->fairness().set_ticket(
        a->engine().build()[static_cast<std::size_t>(a->engine().find_screen(game))],
        fair::Ticket{{1, 5, 9, 13, 17, 21, 25}, {2, 8}}));
    a->fairness().queue_secret(opening);
    a->fairness().queue_secret(committed);
    play(*a, game);
    a->fairness().report();  // takes the second secret for the next draw
    now += ms;
    draws.push_back(play(*a, game));
  }
  EXPECT_EQ(draws[0].proof.secret, committed);
  EXPECT_EQ(draws[1].proof.secret, committed);
  EXPECT_EQ(draws[0].proof.input, "1-5-9-13-17-21-25_2-8@1834");
  EXPECT_EQ(draws[1].proof.input, "1-5-9-13-17-21-25_2-8@1835");
  EXPECT_NE(draws[0].result, draws[1].result);
}

}  // namespace

namespace {

// At the reveal the balls the ticket holds are marked, and only those, and the line says how
// many matched; before it, the commitment shows.
TEST(Reveal, MarksTheBallsTheTicketHoldsAndSaysWhatMatched) {
  int marked_draws = 0;
  for (std::uint32_t seed = 1; seed < 40 && marked_draws < 3; ++seed) {
    app::Setup setup = source_setup();
    setup.seed = seed;
    std::ostringstream err;
    auto a = app::App::create(setup, err, "test");
    ASSERT_TRUE(a) << err.str();
    const auto& screens = a->engine().build();
    const fair::Ticket ticket{{1, 5, 9, 13, 17, 21, 25}, {2, 8}};
    ASSERT_TRUE(a->fairness().set_ticket(
        screens[static_cast<std::size_t>(a->engine().find_screen("PlayScreenOZlotto"))], ticket));
    ASSERT_TRUE(a->engine().open("PlayScreenOZlotto"));
    view::Stage stage;
    stage.fairness = &a->fairness();
    view::Layout layout;
    view::build_layout(a->engine(), a->ads(), layout, stage);
    const auto notes = [&] {
      std::vector<std::string> out;
      for (const auto& item : layout.items) {
        if (item.kind() == view::Item::Kind::Note) {
          out.emplace_back(item.text);
        }
      }
      return out;
    };
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].rfind("Draw code ", 0), 0u) << notes()[0];
    a->engine().press("DrawButton");
    for (int i = 0; i < 400; ++i) {
      a->engine().frame(host::kFixedFrame);
    }
    a->fairness().report();
    view::build_layout(a->engine(), a->ads(), layout, stage);
    const auto& d = *a->fairness().current();
    ASSERT_TRUE(d.result && d.matches);
    int main_marks = 0;
    int bonus_marks = 0;
    for (const auto& item : layout.items) {
      const auto* ball = item.as<view::Item::Ball>();
      if (ball == nullptr) {
        continue;
      }
      const auto& picked = ball->bonus ? ticket.bonus : ticket.main;
      const bool holds = std::find(picked.begin(), picked.end(), ball->number) != picked.end();
      EXPECT_EQ(ball->matched, holds) << "ball " << ball->number;
      (ball->bonus ? bonus_marks : main_marks) += ball->matched ? 1 : 0;
    }
    EXPECT_EQ(main_marks, d.matches->main);
    EXPECT_EQ(bonus_marks, d.matches->bonus);
    // The ticket's own numbers show beside the drawn ones, main then bonus, each marked where
    // the draw holds it: as many marks on them as on the balls.
    std::string mine;
    int mine_marks = 0;
    for (const auto& item : layout.items) {
      if (const auto* m = item.as<view::Item::Mine>()) {
        mine += std::string(mine.empty() ? "" : " ") + std::string(item.text);
        mine_marks += m->matched ? 1 : 0;
        const auto& pool = m->bonus ? d.result->bonus : d.result->main;
        const int n = std::stoi(std::string(item.text));
        EXPECT_EQ(m->matched, std::find(pool.begin(), pool.end(), n) != pool.end()) << n;
      }
    }
    EXPECT_EQ(mine, "01 05 09 13 17 21 25 02 08");
    EXPECT_EQ(mine_marks, main_marks + bonus_marks);
    const auto lines = notes();
    ASSERT_EQ(lines.size(), 3u);
    // The bonus is named only when it came up, as a player says it.
    EXPECT_EQ(lines[0], "Your ticket: " + std::to_string(main_marks) + " of 7" +
                            (bonus_marks > 0 ? " + " + std::to_string(bonus_marks) + " bonus"
                                             : std::string()));
    // No secret on the player's screen: the code again, and the proof left to the history.
    const std::string code = fair::to_hex(d.commitment);
    EXPECT_EQ(lines[1].rfind("Draw code " + code.substr(0, 4) + " " + code.substr(4, 4), 0), 0u);
    EXPECT_EQ(lines[1].find(fair::to_hex(d.secret).substr(0, 8)), std::string::npos) << lines[1];
    // The next draw's code, the one the ticket screen shows and Replay draws under.
    const std::string next = fair::to_hex(a->fairness().commitment_for("PlayScreenOZlotto"));
    EXPECT_EQ(lines[2], "Next draw code " + next.substr(0, 4) + " " + next.substr(4, 4));
    marked_draws += main_marks + bonus_marks > 0 ? 1 : 0;
  }
  EXPECT_EQ(marked_draws, 3) << "no seed gave a draw that the ticket matched";
}

}  // namespace

namespace {

std::vector<nlohmann::json> dumps_of(const std::string& out) {
  std::vector<nlohmann::json> d;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    d.push_back(nlohmann::json::parse(line));
  }
  return d;
}

// The ticket screen: the next draw's commitment shows before a number is picked, picks take the
// game's own range, and Play opens the game with that ticket under that commitment.
TEST(TicketScreen, PicksUnderTheCommitmentShownFirst) {
  std::string script =
      "open PlayScreenOZlotto\npress TicketButton\nframes 1\ndump\n"
      "invoke TicketGrid.pick48\ninvoke TicketGrid.pick3\ninvoke TicketGrid.pick3\n"
      "press PlayButton\nframes 1\ndump\n";
  for (int n = 1; n <= 8; ++n) {  // the eighth main number does not fit
    script += "invoke TicketGrid.pick" + std::to_string(n) + "\n";
  }
  script +=
      "dump\ninvoke TicketGrid.pick9\ninvoke TicketGrid.pick9\ninvoke TicketGrid.pick20\n"
      "invoke TicketGrid.pick21\ndump\n";
  script += "press PlayButton\nframes 1\ndump\npress DrawButton\nframes 400\ndump\n";
  const auto r = run_lotto({"run", "--seed", "9"}, {}, script);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto d = dumps_of(r.out);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0]["screen"], "Ticket");
  // The player reads the game's title; the proof names its screen.
  EXPECT_EQ(d[0]["labels"]["GameName"], "Your ticket for Ruby 7/47");
  // The ticket shows the next draw's code, the whole commitment is the proof's.
  const std::string shown = d[0]["labels"]["Commit1"].get<std::string>();
  EXPECT_EQ(shown.size(), 9u) << shown;
  EXPECT_EQ(d[0]["labels"]["Commit2"], "");
  // A cell past the range takes nothing; a second tap takes a number back; Play waits for a
  // whole ticket.
  EXPECT_EQ(d[1]["screen"], "Ticket");
  EXPECT_EQ(d[1]["labels"]["Picked"], "Main -   Bonus -");
  EXPECT_EQ(d[1]["labels"]["Status"], "Left to pick: 7 main, 2 bonus");
  // Seven main numbers, then the picks go to the bonus numbers.
  EXPECT_EQ(d[2]["labels"]["Picked"], "Main 01 02 03 04 05 06 07   Bonus 08");
  EXPECT_EQ(d[3]["labels"]["Picked"], "Main 01 02 03 04 05 06 07   Bonus 08 20");
  EXPECT_EQ(d[3]["labels"]["Status"], "2 bonus numbers are picked; tap one to take it back");
  EXPECT_EQ(d[4]["screen"], "PlayScreenOZlotto");
  EXPECT_EQ(d[4]["draw"]["ticket"], "1-2-3-4-5-6-7_8-20");
  EXPECT_EQ(d[4]["draw"]["commitment"].get<std::string>().substr(0, 8),
            shown.substr(0, 4) + shown.substr(5, 4));
  const auto& revealed = d[5]["draw"];
  ASSERT_TRUE(revealed["revealed"].get<bool>());
  const auto v = run_lotto({"verify", revealed["proof"].get<std::string>()});
  EXPECT_EQ(v.code, 0) << v.out;
}

// Picking by hand on the screen: the grid holds the game's whole main range, its bonus range on
// the second tab; a tap takes the number its cell shows and a second tap takes it back; Quick
// pick fills only what is still free, and Clear empties the slip.
TEST(TicketScreen, TheSlipShowsTheWholeRangeAndQuickPickFillsOnlyWhatIsFree) {
  std::string script = "open PlayScreenOZlotto\npress TicketButton\nframes 1\ndump\n";
  script += "press Cell47\npress Cell48\npress Cell3\npress Cell3\nframes 1\ndump\n";
  script += "press ModeButton\npress Cell2\nframes 1\ndump\n";
  script += "press ModeButton\n";
  for (int c = 1; c <= 5; ++c) {
    script += "press Cell" + std::to_string(c) + "\n";
  }
  script +=
      "frames 1\ndump\npress QuickButton\nframes 1\ndump\npress ClearButton\nframes 1\ndump\n";
  const auto r = run_lotto({"run", "--seed", "9"}, {}, script);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto d = dumps_of(r.out);
  ASSERT_EQ(d.size(), 6u);
  const auto labels = [&](std::size_t i, const char* name) {
    return d[i]["labels"][name].get<std::string>();
  };
  EXPECT_EQ(labels(0, "Page"), "Main numbers 1 to 47");
  EXPECT_EQ(labels(0, "Cell1"), "01");
  EXPECT_EQ(labels(0, "Cell47"), "47");
  EXPECT_EQ(labels(0, "Cell48"), "") << "past the range a cell shows nothing";
  EXPECT_EQ(labels(0, "ModeButton"), "Bonus");
  // 48 is past the range; 3 picked and taken back.
  EXPECT_EQ(labels(1, "Picked"), "Main 47   Bonus -");
  EXPECT_EQ(labels(1, "Status"), "Left to pick: 6 main, 2 bonus");
  // Ruby draws its bonus numbers from a range of their own, on the second tab.
  EXPECT_EQ(labels(2, "Page").rfind("Bonus numbers 1 to ", 0), 0u) << labels(2, "Page");
  EXPECT_EQ(labels(2, "ModeButton"), "Main");
  EXPECT_EQ(labels(2, "Picked"), "Main 47   Bonus 02");
  EXPECT_EQ(labels(3, "Picked"), "Main 01 02 03 04 05 47   Bonus 02");
  EXPECT_EQ(labels(3, "Status"), "Left to pick: 1 main, 1 bonus");
  // Quick pick keeps every number picked and fills the two free places.
  const std::string quick = labels(4, "Picked");
  EXPECT_EQ(labels(4, "Status"), "Your ticket is ready: tap Play");
  const std::size_t bonus = quick.find("Bonus ");
  ASSERT_NE(bonus, std::string::npos) << quick;
  for (const char* kept : {"01 ", "02 ", "03 ", "04 ", "05 ", "47"}) {
    EXPECT_NE(quick.substr(0, bonus).find(kept), std::string::npos) << quick;
  }
  EXPECT_NE(quick.find("02", bonus), std::string::npos) << quick;
  EXPECT_NE(quick, labels(3, "Picked"));
  EXPECT_EQ(labels(5, "Picked"), "Main -   Bonus -");
  EXPECT_EQ(labels(5, "Page"), "Main numbers 1 to 47");
}

TEST(TicketScreen, QuickPickGivesAWholeTicketOfTheGamesShapeForAWalkToo) {
  const auto r = run_lotto(
      {"run", "--seed", "4"}, {},
      "open PlayScreen9dayso1\npress TicketButton\nframes 1\npress QuickButton\ndump\n"
      "press PlayButton\nframes 1\ndump\npress TicketButton\nframes 1\npress BackButton\nframes "
      "1\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto d = dumps_of(r.out);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["labels"]["Status"], "Your ticket is ready: tap Play");
  EXPECT_EQ(d[1]["screen"], "PlayScreen9dayso1");
  std::string why;
  const auto t = fair::parse_ticket(d[1]["draw"]["ticket"].get<std::string>(), why);
  ASSERT_TRUE(t) << why;
  EXPECT_TRUE(fair::check_ticket(*t, {5, 0, 1, 36, 1, 13}, why)) << why;
  // From a game, Back leads to it again.
  EXPECT_EQ(d[2]["screen"], "PlayScreen9dayso1");
}

// A record writes each secret only once its draw is revealed, after the line where the session
// took it; a seeded replay that takes a secret reads ahead to the record's next `secret` line,
// which then counts as run, and the draw's proof says fresh, as the recorded session made it.
TEST(ConfirmingInput, AReplayReadsAheadToTheSecretItsRecordWroteAtTheReveal) {
  const std::string secret = fair::to_hex(fair::sha256("a secret the record wrote later"));
  const auto r = run_lotto({"run"}, {},
                           "seed 5\nopen PlayScreen\npress DrawButton\nframes 400\nsecret " +
                               secret + "  # after frame 401\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto d = dumps_of(r.out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["draw"]["secret"], secret);
  const std::string proof = d[0]["draw"]["proof"];
  EXPECT_NE(proof.find("~fresh~" + secret + "~"), std::string::npos) << proof;
  EXPECT_EQ(run_lotto({"verify", proof}).code, 0);
}

// A commitment shown is kept by the game it was shown for, in a seeded session as in a fresh
// one: another game opened between takes a secret of its own, and the game's next draw is made
// under the commitment its reveal showed. The seed's secrets are taken in the order the session
// shows or opens them, so a replay of the same script makes the same draws.
TEST(ConfirmingInput, AShownCommitmentIsKeptByItsGameWhateverOpensBetween) {
  for (const std::optional<std::uint32_t> seed :
       {std::optional<std::uint32_t>(7), std::optional<std::uint32_t>()}) {
    app::Setup setup = source_setup();
    setup.seed = seed;
    std::ostringstream err;
    auto a = app::App::create(setup, err, "test");
    ASSERT_TRUE(a) << err.str();
    play(*a, "PlayScreen");
    a->fairness().report();  // the reveal commits to PlayScreen's next draw, and shows it
    ASSERT_TRUE(a->fairness().current()->next_commitment);
    const fair::Digest shown = *a->fairness().current()->next_commitment;
    const Played other = play(*a, "PlayScreenOZlotto");
    a->fairness().report();
    EXPECT_NE(other.proof.commitment, shown);
    ASSERT_TRUE(a->engine().open("PlayScreen"));
    EXPECT_EQ(fair::to_hex(a->fairness().current()->commitment), fair::to_hex(shown))
        << (seed ? "seeded" : "fresh");
  }
}

}  // namespace
