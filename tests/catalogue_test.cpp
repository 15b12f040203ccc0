// The message catalogues: reading msgfmt's output, plural rules, choosing a language, the
// lower layers' stored sentences shown in the language in use, and the testers' language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "environment.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/words.hpp"

namespace {

// Leaves English in use, as every other test expects.
struct InLanguage {
  explicit InLanguage(std::string_view language) { view::use_language(language); }
  ~InLanguage() { view::use_language("en"); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

TEST(PluralRule, RulesOfSeveralLanguagesPickTheirForms) {
  const std::string russian =
      "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
  struct Case {
    std::string rule;
    unsigned long n;
    unsigned long form;
  } cases[] = {
      {"0", 5, 0},        {"n != 1", 1, 0},
      {"(n != 1)", 0, 1}, {"n>1", 1, 0},
      {"n>1", 2, 1},      {russian, 1, 0},
      {russian, 11, 2},   {russian, 22, 1},
      {russian, 25, 2},   {"n==1 ? 0 : n==2 ? 1 : 2", 2, 1},
      {"!(n<=1)", 0, 0},  {"n%100/10==1", 115, 1},
  };
  for (const Case& c : cases) {
    std::size_t where = 0;
    EXPECT_EQ(view::plural_rule(c.rule, c.n, where), c.form) << c.rule << " for " << c.n;
  }
  for (const std::string bad : {"n +", "(n", "n ? 1", "x", "n % 0", "n 1"}) {
    std::size_t where = 0;
    EXPECT_FALSE(view::plural_rule(bad, 3, where)) << bad;
  }
}

// A catalogue as msgfmt lays one out, little-endian, from its messages in msgid order.
std::string mo_of(const std::vector<std::pair<std::string, std::string>>& messages) {
  const auto put = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    }
  };
  const auto n = static_cast<std::uint32_t>(messages.size());
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * n;
  std::uint32_t strings = translations + 8 * n;
  std::string out;
  for (const std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u}) {
    put(out, v);
  }
  std::string pool;
  for (int table = 0; table < 2; ++table) {
    for (const auto& [id, str] : messages) {
      const std::string& s = table == 0 ? id : str;
      put(out, static_cast<std::uint32_t>(s.size()));
      put(out, strings + static_cast<std::uint32_t>(pool.size()));
      pool += s;
      pool.push_back('\0');
    }
  }
  return out + pool;
}

TEST(Catalogue, ReadsMessagesPluralFormsAndItsRule) {
  using namespace std::string_literals;
  const std::string mo =
      mo_of({{"", "Language: xx\nPlural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;\n"},
             {"Apple", "Pomme"},
             {"Empty", ""},
             {"{0} ball\0{0} balls"s, "{0} boule\0{0} boules-deux\0{0} boules"s}});
  view::Catalogue::Problem problem;
  const auto c = view::Catalogue::read(mo, problem);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->find("Apple"), "Pomme");
  EXPECT_FALSE(c->find("Empty"));  // left untranslated: the msgid shows
  EXPECT_FALSE(c->find("Pear"));
  EXPECT_EQ(c->plural_forms(), 3u);
  EXPECT_EQ(c->find("{0} ball", 1), "{0} boule");
  EXPECT_EQ(c->find("{0} ball", 2), "{0} boules-deux");
  EXPECT_EQ(c->find("{0} ball", 7), "{0} boules");
}

TEST(Catalogue, BytesThatAreNoCatalogueSayWhatIsWrongAndWhere) {
  using Code = view::Catalogue::Problem::Code;
  const std::string good = mo_of({{"Apple", "Pomme"}});
  std::string far_table = good;
  far_table[12] = '\x7F';  // the msgids' table far past the end
  std::string far_string = good;
  far_string[32] = '\x7F';  // the first msgid's offset past the end
  const std::string bad_rule = mo_of({{"", "Plural-Forms: nplurals=2; plural=n +;\n"}});
  struct Case {
    std::string bytes;
    Code code;
    std::size_t offset;
  } cases[] = {
      {"", Code::TooShort, 0},
      {std::string(28, 'x'), Code::NotACatalogue, 0},
      {far_table, Code::OutOfBounds, 12},
      {far_string, Code::OutOfBounds, 28},
      {bad_rule, Code::BadPluralRule, 3},
  };
  for (const Case& c : cases) {
    view::Catalogue::Problem problem;
    EXPECT_FALSE(view::Catalogue::read(c.bytes, problem));
    EXPECT_EQ(problem.code, c.code) << c.bytes.size();
    EXPECT_EQ(problem.offset, c.offset) << c.bytes.size();
  }
}

TEST(Language, TheFirstWantedLanguageShippedIsChosenElseEnglish) {
  struct Case {
    std::vector<std::string> wanted;
    std::string chosen;
  } cases[] = {
      {{}, "en"},           {{"vi_VN.UTF-8"}, "vi"},       {{"vi-VN"}, "vi"},
      {{"VI"}, "vi"},       {{"fr_FR.UTF-8", "vi"}, "vi"}, {{"en_AU.UTF-8", "vi"}, "en"},
      {{"de", "fr"}, "en"}, {{"x-pseudo"}, "x-pseudo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view::choose_language(c.wanted), c.chosen) << testing::PrintToString(c.wanted);
  }
  const InLanguage unknown("de");
  EXPECT_EQ(view::current_language(), "en");
}

TEST(Language, ScreenTextsAndStoredSentencesShowInVietnamese) {
  const InLanguage vi("vi");
  ASSERT_EQ(view::current_language(), "vi");
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"Quit", "Thoát"},
      {"Jade 6/55", "6/55 Ngọc Bích"},
      {"Left to pick: 1 main, 2 bonus", "Còn phải chọn: 1 số chính, 2 số đặc biệt"},
      {"Main numbers 1 to 45", "Số chính từ 1 đến 45"},
      {"Your ticket for Jade 6/55", "Vé 6/55 Ngọc Bích của bạn"},
      {"Main 01 02   Bonus 03", "Số chính 01 02   Đặc biệt 03"},
      {"12 draws kept (the latest 500 are kept)", "Đã lưu 12 kỳ quay (giữ 500 kỳ gần nhất)"},
      {"07", "07"},                                      // a number is the same everywhere
      {"Not a message at all", "Not a message at all"},  // shown as stored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view::shown_text(c.stored), c.shown) << c.stored;
  }
}

// A history line keeps its time in UTC; it shows in the player's zone, in the language's order.
TEST(Language, AHistoryLineShowsItsTimeInLocalTimeAndTheLanguagesOrder) {
#ifdef __EMSCRIPTEN__
  // The runtime takes its zone from the JavaScript host, which a TZ set in the process does not
  // reach: under node every zone is the host's own.
  GTEST_SKIP() << "the zone cannot be set from inside the process here";
#endif
  const InZone vietnam("ICT-7");
  struct Case {
    std::string language;
    std::string stored;
    std::string shown;
  } cases[] = {
      {"vi", "2027-01-02 20:15  01 02 + 03", "03/01/2027 03:15  01 02 + 03"},
      {"vi", "2027-12-31 09:05  01 02 03", "31/12/2027 16:05  01 02 03"},
      {"en", "2027-01-02 20:15  01 02 + 03", "2027-01-03 03:15  01 02 + 03"},
      // The rest of a row, and the game's best, with what the ticket matched in the language's
      // own words.
      {"vi", "Ticket 01 02 + 03: 3 of 6 + 1 bonus", "Vé 01 02 + 03: trúng 3/6 số + 1 số đặc biệt"},
      {"vi", "Best result: 3 of 6 + 1 bonus", "Kết quả tốt nhất: trúng 3/6 số + 1 số đặc biệt"},
  };
  for (const Case& c : cases) {
    const InLanguage language(c.language);
    EXPECT_EQ(view::shown_text(c.stored), c.shown) << c.stored;
  }
}

TEST(Language, EnglishPluralsFollowTheCount) {
  const InLanguage en("en");
  EXPECT_EQ(view::trn("{0} ball", "{0} balls", 1), "{0} ball");
  EXPECT_EQ(view::shown_text("1 draw kept (the latest 500 are kept)"),
            "1 draw kept (the latest 500 are kept)");
  EXPECT_EQ(view::shown_text("2 draws kept (the latest 500 are kept)"),
            "2 draws kept (the latest 500 are kept)");
}

TEST(Language, TheTestersLanguageBracketsOnlyWhatTheCatalogueHolds) {
  const InLanguage pseudo(view::kPseudoLanguage);
  const std::string quit(view::shown_text("Quit"));
  EXPECT_EQ(quit, "[Ǫüíţ~~]");  // four letters, 40% longer rounded up
  EXPECT_EQ(view::pseudo_text("Pick {0} more"), "[Þíçķ {0} ɱöŕé~~~~]");
  EXPECT_EQ(std::string(view::shown_text("Left to pick: 3 main")).front(), '[');
  // A text no catalogue holds stays bare: the testers see that it bypassed the catalogue.
  EXPECT_EQ(view::shown_text("Not a message at all"), "Not a message at all");
}

TEST(Fill, ValuesGoIntoTheirPlacesInAnyOrder) {
  EXPECT_EQ(view::fill("{1} before {0}", {"a", "b"}), "b before a");
  EXPECT_EQ(view::fill("{{0}} and {2}", {"a"}), "{0}} and {2}");
  EXPECT_EQ(view::fill("{x}", {"a"}), "{x}");
}

}  // namespace
