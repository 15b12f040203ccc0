// The floor of `lotto verify -`: the same proofs checked as plainly as docs/fair-draws.md allows.
// It reads proofs one a line from standard input, and for each does what no verifier can skip:
// the derived secret's SHA-256 where the proof says it is seeded, the commitment's, the seed's,
// the generator seeded from it and the pools drawn by the draw's rules, and one line of verdict
// out. The games' rules are a table here (the document's), where lotto reads its screens.
//
//     bare_verify < proofs.txt

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks each proof by recomputing it from its own fields and comparing the result with what the
// proof claims. The main loop cuts standard input into lines and hands each to check, which splits
// it into fields, finds the game in the table, checks the hashes in turn and stops at the first
// mismatch. The draw is then replayed from one seeded generator shared by all the game's pools, so
// the order and the count of draws decide the numbers as much as the seed does.
struct Pool {
  std::int32_t low;
  std::int32_t high;
  int slots;
  int shown;
  bool bonus;
};

struct Game {
  std::string_view name;
  std::string_view rules;  // the rules digest in hexadecimal
  std::vector<Pool> pools;
};

std::vector<Pool> timed(std::int32_t max, std::int32_t maxjp, int shown) {
  return {{1, max, 15, shown, false}, {1, maxjp, 5, 2, true}};
}

// The order of the pools is the order they use the generator. With bonus 0 the last two pools show
// nothing, yet their ten draws are still taken and shift any redraw that follows.
std::vector<Pool> walk(std::int32_t max, std::int32_t minjp, std::int32_t maxjp, int shown,
                       int bonus) {
  return {{1, max, 15, shown, false},
          {1, max, 15, shown, false},
          {minjp, maxjp, 5, bonus, true},
          {minjp, maxjp, 5, bonus, true}};
}

// Built once on first use and never changed, so check can keep a pointer to an entry. An entry may
// have at most 4 pools of 15 slots, the size of the array check draws into.
const std::vector<Game>& games() {
  static const std::vector<Game> g{
      {"PlayScreen", "040bb8988a174d3304982e0fa8be68591111843d853ba7963f3b81d61afbbeda",
       timed(46, 46, 6)},
      {"PlayScreen1", "da8c2308e34ef74c863b8e96bd37ad837b4c26603ea89f8c5daba2b1f80c7ce4",
       timed(56, 56, 6)},
      {"PlayScreenOZlotto", "264fdc16a90f674e7e00077a247bf31b4a36f70cb771c6f7e92d4da2d974aeed",
       timed(48, 48, 7)},
      {"PlayScreenPowerLotto", "4c250528493e545569fadbd863baa905648e968f1e37fae3195cb3f422c7c2e7",
       timed(36, 21, 7)},
      {"PlayScreenOZlotto1", "3f001cb3ae2b7daad08253301412b0562f3355cd78bc79c0cc68e24234219ff0",
       timed(45, 45, 7)},
      {"PlayScreenOZlotto2", "040bb8988a174d3304982e0fa8be68591111843d853ba7963f3b81d61afbbeda",
       timed(46, 46, 6)},
      {"PlayScreen9dayso", "7906dba3bcebc3b0bf95510951fc7cee6a7d0f6145eb89f6c08fa8d2fa91fd5f",
       walk(46, 1, 46, 6, 2)},
      {"PlayScreen9dayso1", "8e1e47a2e3e60b25b7e489f13e7d0430416d6b2950aab8c044df187967c9e779",
       walk(36, 1, 13, 5, 0)},
      {"PlayScreen9dayso2", "47e4e386e2d359c47ab88ac85c2f14265b5a69820b9604750872ca3c15599d2b",
       walk(48, 1, 48, 7, 0)},
      {"PlayScreen9dayso3", "f205be62d6add731e22cd30e9a3435356d321bfb91d340f7b71bd8274d3fbcec",
       walk(56, 1, 56, 6, 2)},
      {"PlayScreen9dayso1a", "fd9c218c037811583ff5b10db2749d29788855a9957bbb63550c61b8a95f6f5d",
       walk(51, 1, 13, 5, 0)},
      {"PlayScreen9dayso1b", "5f9d2d99bb14cacf7741e746f84281dfcb25c93c90a650f08ba2866ed0e982f4",
       walk(36, 1, 21, 7, 0)},
  };
  return g;
}

using Digest = std::array<unsigned char, 32>;

Digest sha256(const std::string& bytes) {
  Digest d{};
  crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return d;
}

// Accepts exactly 64 lowercase digits; an uppercase one is refused. On failure out may be partly
// written.
bool from_hex(std::string_view text, Digest& out) {
  if (text.size() != 64) {
    return false;
  }
  const auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < 32; ++i) {
    const int hi = nibble(text[2 * i]);
    const int lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

// The high bound is excluded: draw(g, 1, 46) has range 45 and gives 1 to 45.
std::int32_t draw(std::mt19937& g, std::int32_t low, std::int32_t high) {
  const auto range = static_cast<std::uint32_t>(high - low);
  std::uint64_t product = static_cast<std::uint64_t>(g()) * range;
  // The high word of the product is the result, and the low word tells whether it falls in the
  // uneven tail. For range 45 the threshold is 2^32 mod 45 = 31, so low words 0 to 30 are drawn
  // again. The remainder is computed only when the low word is below the range, which is rare.
  if (static_cast<std::uint32_t>(product) < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (static_cast<std::uint32_t>(product) < threshold) {
      product = static_cast<std::uint64_t>(g()) * range;
    }
  }
  return low + static_cast<std::int32_t>(product >> 32);
}

// "verified: GAME: NUMBERS", or "refused" and the field.
std::string check(std::string_view line) {
  std::array<std::string_view, 9> f{};
  std::size_t n = 0;
  while (n < f.size()) {
    const std::size_t cut = line.find('~');
    f[n++] = line.substr(0, cut);
    if (cut == std::string_view::npos) {
      break;
    }
    line.remove_prefix(cut + 1);
  }
  if (n != 9 || f[0] != "f2") {
    return "refused: not a proof";
  }
  const Game* game = nullptr;
  for (const Game& g : games()) {
    if (g.name == f[1]) {
      game = &g;
    }
  }
  Digest secret{};
  Digest commitment{};
  // The null test must come first, as the next one reads the entry. The proof carries just the
  // first 16 digits of the rules digest; the full digest from the table goes into the hashes
  // below.
  if (game == nullptr || game->rules.substr(0, 16) != f[3] || !from_hex(f[5], secret) ||
      !from_hex(f[7], commitment)) {
    return "refused: a field";
  }
  const std::string secret_bytes(reinterpret_cast<const char*>(secret.data()), secret.size());
  // The name is needed beside the digest, since two games in the table have the same rules digest.
  const std::string common = std::string(f[1]) + "\n" + std::string(f[2]) + "\n" +
                             std::string(game->rules) + "\n" + std::string(f[4]) + "\n";
  // The text after the prefix is split at its first dash: "seed-7-3" hashes "7" and "3" on
  // separate lines. Other values skip this step.
  if (f[4].substr(0, 5) == "seed-") {
    const std::string_view rest = f[4].substr(5);
    const std::size_t dash = rest.find('-');
    const std::string made = "lotto session secret\n" + std::string(rest.substr(0, dash)) + "\n" +
                             std::string(rest.substr(dash + 1));
    if (sha256(made) != secret) {
      return "refused: secret";
    }
  }
  // The secret is hashed as its 32 raw bytes, not as hexadecimal. Field 6 is left out here and
  // enters only the draw seed.
  if (sha256("lotto commitment 2\n" + common + secret_bytes) != commitment) {
    return "refused: commitment";
  }
  const Digest d = sha256("lotto draw seed 2\n" + common + std::string(f[6]) + "\n" + secret_bytes);
  std::array<std::uint32_t, 8> words{};
  // Bytes are joined lowest first whatever the machine's byte order: 01 02 00 00 gives 513.
  for (std::size_t i = 0; i < 8; ++i) {
    words[i] = static_cast<std::uint32_t>(d[4 * i]) |
               static_cast<std::uint32_t>(d[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(d[4 * i + 2]) << 16 |
               static_cast<std::uint32_t>(d[4 * i + 3]) << 24;
  }
  std::seed_seq seeds(words.begin(), words.end());
  std::mt19937 g(seeds);
  std::array<std::array<std::int32_t, 15>, 4> slots{};
  // Every slot of every pool is drawn before any redraw, so this loop can't be merged with the
  // next one without changing the numbers.
  for (std::size_t p = 0; p < game->pools.size(); ++p) {
    for (int s = 0; s < game->pools[p].slots; ++s) {
      slots[p][static_cast<std::size_t>(s)] = draw(g, game->pools[p].low, game->pools[p].high);
    }
  }
  std::string main;
  std::string bonus;
  for (std::size_t p = 0; p < game->pools.size(); ++p) {
    const Pool& pool = game->pools[p];
    std::vector<std::int32_t> seq;
    const auto add = [&](std::int32_t v) {
      for (const std::int32_t x : seq) {
        if (x == v) {
          return;
        }
      }
      seq.push_back(v);
    };
    for (int s = 0; s < pool.slots; ++s) {
      add(slots[p][static_cast<std::size_t>(s)]);
    }
    // Repeats in the slots can leave too few distinct values: five slots of 4, 4, 4, 4, 4 give one
    // where two are shown. Redraws go on from the same generator, and a repeat uses up a try.
    // After 1000 tries the places still open are written as "x".
    for (int tries = 0; static_cast<int>(seq.size()) < pool.shown && tries < 1000; ++tries) {
      add(draw(g, pool.low, pool.high));
    }
    // Pools of the same kind run on in one text, so both main pools of a walk are joined by
    // dashes.
    std::string& into = pool.bonus ? bonus : main;
    for (int i = 0; i < pool.shown; ++i) {
      into += (into.empty() ? "" : "-") + (i < static_cast<int>(seq.size())
                                               ? std::to_string(seq[static_cast<std::size_t>(i)])
                                               : std::string("x"));
    }
  }
  const std::string numbers = bonus.empty() ? main : main + "_" + bonus;
  if (numbers != f[8]) {
    return "refused: numbers";
  }
  return "verified: " + std::string(f[1]) + ": " + numbers;
}

}  // namespace

int main() {
  if (sodium_init() < 0) {
    return 1;
  }
  std::string pending;
  std::array<char, 1 << 16> block{};
  std::string out;
  std::size_t got = 0;
  // A line may straddle two blocks; its unfinished part stays in pending until the next read
  // completes it.
  while ((got = std::fread(block.data(), 1, block.size(), stdin)) > 0) {
    pending.append(block.data(), got);
    std::size_t from = 0;
    for (std::size_t end = pending.find('\n'); end != std::string::npos;
         end = pending.find('\n', from)) {
      // The view points into pending, so the erase waits until all the block's lines are checked.
      std::string_view line = std::string_view(pending).substr(from, end - from);
      from = end + 1;
      if (!line.empty() && line[0] != '#') {
        out += check(line);
        out += '\n';
      }
    }
    pending.erase(0, from);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A refused proof doesn't change the exit status; it shows only in the output.
  return 0;
}
