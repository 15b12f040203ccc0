// The floor of `lotto run`'s start: the JSON it starts from read and parsed, as plainly as
// nlohmann/json allows, on one thread. The build list, every screen it names and the advertising
// settings; nothing checked, nothing built from them.
//
//     bare_read SCREENS_DIR ADS_FILE

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json parse_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return nlohmann::json::parse(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bare_read SCREENS_DIR ADS_FILE\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  std::size_t objects = 0;
  const nlohmann::json list = parse_file(folder + "/build.json");
  for (const auto& name : list["screens"]) {
    objects += parse_file(folder + "/" + name.get<std::string>() + ".json").size();
  }
  objects += parse_file(argv[2]).size();
  // Used, so that no parse can be left out.
  return objects == 0 ? 1 : 0;
}
