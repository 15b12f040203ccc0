// The floor of `lotto history --json`: the player's history file read and parsed, its draws
// printed latest first, each with its proof again as its link, as plainly as nlohmann/json
// allows. No check of each draw, no lock.
//
//     bare_history FILE

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bare_history FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::ordered_json file = nlohmann::ordered_json::parse(text);
  nlohmann::ordered_json j;
  j["file"] = argv[1];
  j["kept"] = file["kept"];
  j["draws"] = nlohmann::ordered_json::array();
  const auto& draws = file["draws"];
  for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
    nlohmann::ordered_json draw = *it;
    if (draw.contains("proof")) {
      draw["link"] = draw["proof"];
    }
    j["draws"].push_back(std::move(draw));
  }
  std::cout << j.dump(1) << '\n';
  return 0;
}
