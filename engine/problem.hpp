#pragma once

#include <string>
#include <vector>

namespace engine {

// One thing wrong with an input file: the file, the place in it (a JSON path such as
// objects[2].components[0].values.max, or "line 3, column 7"), and what is wrong and expected.
struct Problem {
  std::string file;
  std::string place;
  std::string message;

  [[nodiscard]] std::string str() const {
    return place.empty() ? file + ": " + message : file + ": " + place + ": " + message;
  }
};

using Problems = std::vector<Problem>;

}  // namespace engine
