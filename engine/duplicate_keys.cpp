#include "engine/duplicate_keys.hpp"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Walks the text as events, keeping the path to where it is and the keys of each open object.
class KeyWalker final : public nlohmann::json_sax<json> {
 public:
  KeyWalker(const std::string& file, Problems& problems) : file_(file), problems_(problems) {}

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    open(true);
    return true;
  }
  bool key(string_t& name) override {
    Level& level = levels_.back();
    level.key = name;
    if (!level.keys.insert(name).second && level.reported.insert(name).second) {
      problems_.push_back(
          {file_, path(levels_.size() - 1),
           "duplicate key \"" + name + "\"; each key may appear once in an object"});
    }
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    open(false);
    return true;
  }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool object = false;
    std::string key;        // the key being read, in an object
    std::size_t index = 0;  // the element being read, in a list
    std::set<std::string> keys;
    std::set<std::string> reported;
  };

  // The path of the object or list at `depth`, as the screen checks name places.
  [[nodiscard]] std::string path(std::size_t depth) const {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) {
      const Level& level = levels_[i];
      if (level.object) {
        out += (out.empty() ? "" : ".") + level.key;
      } else {
        out += "[" + std::to_string(level.index) + "]";
      }
    }
    return out;
  }

  bool value() {
    if (!levels_.empty() && !levels_.back().object) {
      ++levels_.back().index;
    }
    return true;
  }
  void open(bool object) {
    Level level;
    level.object = object;
    levels_.push_back(std::move(level));
  }
  bool close() {
    levels_.pop_back();
    return value();
  }

  const std::string& file_;
  Problems& problems_;
  std::vector<Level> levels_;
};

}  // namespace

void find_duplicate_keys(std::string_view text, const std::string& file, Problems& problems) {
  KeyWalker walker(file, problems);
  json::sax_parse(text.begin(), text.end(), &walker);
}

}  // namespace engine
