// The screen-file schema: the checked-in copy is what `lotto schema` prints, and the files it
// refuses the loader refuses too.

#include "engine/screen_schema.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/builtin_types.hpp"
#include "engine/screen_data.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode hands over the bytes unchanged, so the schema compare is exact to the last newline.
// A file that cannot be opened reads as an empty string, which fails that compare.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScreenSchema, TheCheckedInSchemaIsWhatTheRegistryMakes) {
  // The checked-in file must match this text byte for byte: an indent of two spaces and one
  // closing newline.
  const std::string made = engine::screen_schema(app::builtin_types()).dump(2) + "\n";
  EXPECT_TRUE(read(fs::path(LOTTO_SCREENS_DIR) / "schema.json") == made)
      << "screens/schema.json is out of date: run `lotto schema > screens/schema.json`";
}

TEST(ScreenSchema, EveryTypeFieldAndOperationOfTheRegistryIsInIt) {
  const auto schema = engine::screen_schema(app::builtin_types());
  const auto& definitions = schema["definitions"];
  const auto& calls = definitions["button"]["properties"]["call"]["enum"];
  for (const auto* type : app::builtin_types().types()) {
    const auto& values =
        definitions["component." + type->name]["properties"]["values"]["properties"];
    // Equal counts together with the lookups below rule out both a field the schema lacks and a
    // leftover one the type no longer has.
    EXPECT_EQ(values.size(), type->fields.size()) << type->name;
    for (const auto& field : type->fields) {
      EXPECT_TRUE(values.contains(field.name)) << type->name << "." << field.name;
    }
    // The button's call enum holds type and operation joined by a dot, as in
    // Hienso9sovietlott.ButtonClick.
    for (const auto& op : type->operations) {
      EXPECT_NE(std::find(calls.begin(), calls.end(), type->name + "." + op.name), calls.end())
          << type->name << "." << op.name;
    }
  }
}

TEST(ScreenSchema, WhatTheSchemaRefusesTheLoaderRefusesToo) {
  // Counted so that an empty folder fails the test instead of passing with nothing checked.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LOTTO_TEST_DATA) / "schema_broken")) {
    engine::Problems problems;
    const auto screen = engine::parse_screen(read(entry.path()), entry.path().filename().string(),
                                             "Broken", app::builtin_types(), problems);
    EXPECT_FALSE(screen) << entry.path();
    EXPECT_FALSE(problems.empty()) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
