// The portable float texts stand in for std::to_chars and std::from_chars where the C++ library
// lacks them (the web build): the same values must give the same texts and the same texts the
// same values, or a dump would differ between the builds.

#include "host/float_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

using host::portable::float_text;
using host::portable::parse_float;

// std::bit_cast, which the web build's library lacks.
std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float from_bits(std::uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FloatText, WritesTheShortestTextInTheStandardForm) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {1.0f / 60.0f, "0.016666668"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {10000.0f, "10000"},   // a tie with "1e+04" goes to the fixed form
      {100000.0f, "1e+05"},  // the scientific form is shorter
      {123456.0f, "123456"},
      {268435488.0f, "268435488"},  // a whole number keeps its exact digits
      {0.001f, "0.001"},
      {0.0001f, "1e-04"},
      {0.00001f, "1e-05"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(float_text(c.value), c.text) << c.text;
    EXPECT_EQ(host::float_text(c.value), c.text) << c.text;
  }
}

TEST(FloatText, ReadsTheStandardFormsAndNothingElse) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"0.1", 0.1f},
      {"1", 1.0f},
      {"-2.5", -2.5f},
      {"5.", 5.0f},
      {".5", 0.5f},
      {"2e-3", 0.002f},
      {"2E+3", 2000.0f},
      {"0.016666668", 1.0f / 60.0f},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"INF", std::numeric_limits<float>::infinity()},
      {"-infinity", -std::numeric_limits<float>::infinity()},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
      {"1e39", std::nullopt},   // past the largest float
      {"1e-60", std::nullopt},  // below the smallest
      {"infinit", std::nullopt},
  };
  for (const auto& c : cases) {
    for (const auto& parsed : {parse_float(c.text), host::parse_float(c.text)}) {
      ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
      if (c.value) {
        EXPECT_EQ(bits_of(*parsed), bits_of(*c.value)) << c.text;
      }
    }
  }
  const auto nan = parse_float("nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

// Every power of two and its neighbours (where the texts that read back are lopsided), every
// denormal step near the bottom, and random bit patterns: the portable text is the build's text,
// and reads back to the same bits.
TEST(FloatText, AgreesWithTheLibraryAcrossTheFloats) {
  std::vector<float> values;
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0f),
                                 std::nextafter(p, std::numeric_limits<float>::infinity())});
  }
  for (std::uint32_t bits = 1; bits < 4096; ++bits) {
    values.push_back(from_bits(bits));
  }
  std::mt19937 random(20261223);
  while (values.size() < 60000) {
    const float v = from_bits(static_cast<std::uint32_t>(random()));
    if (std::isfinite(v)) {
      values.push_back(v);
    }
  }
  int mismatches = 0;
  for (const float v : values) {
    const std::string text = float_text(v);
    const auto back = parse_float(text);
    const bool same = text == host::float_text(v) && back && bits_of(*back) == bits_of(v);
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << bits_of(v) << ": portable \"" << text << "\", library \""
                    << host::float_text(v) << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
