#include "engine/duplicate_keys.hpp"

#include <unordered_set>
#include <vector>

#include "engine/limits.hpp"

namespace engine {

namespace {

using nlohmann::json;

// Walks the text as events, keeping the path to where it is and the keys of each open object.
// Given a tree builder, it hands every event on to it as well, so that one reading of the text
// both checks its keys and builds its tree: the reading (nlohmann's lexer) is most of the cost.
class KeyWalker final {
 public:
  using Tree = nlohmann::detail::json_sax_dom_parser<json>;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  KeyWalker(FileProblems& problems, Tree* tree) : problems_(problems), tree_(tree) {}

  bool null() { return value() && (tree_ == nullptr || tree_->null()); }
  bool boolean(bool b) { return value() && (tree_ == nullptr || tree_->boolean(b)); }
  bool number_integer(number_integer_t n) {
    return value() && (tree_ == nullptr || tree_->number_integer(n));
  }
  bool number_unsigned(number_unsigned_t n) {
    return value() && (tree_ == nullptr || tree_->number_unsigned(n));
  }
  bool number_float(number_float_t n, const string_t& text) {
    return value() && (tree_ == nullptr || tree_->number_float(n, text));
  }
  bool string(string_t& text) { return value() && (tree_ == nullptr || tree_->string(text)); }
  bool binary(binary_t& bytes) { return value() && (tree_ == nullptr || tree_->binary(bytes)); }
  bool start_object(std::size_t n) {
    return open(true) && (tree_ == nullptr || tree_->start_object(n));
  }
  bool key(string_t& name) {
    Level& level = levels_.back();
    level.key = name;
    const auto [it, fresh] = level.keys.insert(name);
    if (!fresh && level.reported.insert(name).second) {
      problems_.add(path(levels_.size() - 1), Problem::of(Code::DuplicateKey).with("key", name));
    }
    return tree_ == nullptr || tree_->key(name);
  }
  bool end_object() { return close() && (tree_ == nullptr || tree_->end_object()); }
  bool start_array(std::size_t n) {
    return open(false) && (tree_ == nullptr || tree_->start_array(n));
  }
  bool end_array() { return close() && (tree_ == nullptr || tree_->end_array()); }
  // The tree builder throws the parser's error, as a plain parse does; alone the walk just stops.
  template <class Exception>
  bool parse_error(std::size_t byte, const std::string& token, const Exception& e) {
    return tree_ != nullptr && tree_->parse_error(byte, token, e);
  }

  [[nodiscard]] bool too_deep() const { return too_deep_; }

 private:
  struct Level {
    bool object = false;
    std::string key;        // the key being read, in an object
    std::size_t index = 0;  // the element being read, in a list
    std::unordered_set<std::string> keys;
    std::unordered_set<std::string> reported;
  };

  // The path of the object or list at `depth`, as the screen checks name places.
  [[nodiscard]] std::string path(std::size_t depth) const {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) {
      const Level& level = levels_[i];
      if (level.object) {
        out = key_path(out, level.key);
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
    if (++values_ > limits::kJsonValues) {
      // Said once, and the walk stops: a file of millions of small values under the size cap
      // builds no tree of them.
      too_deep_ = true;
      problems_.add(
          path(levels_.size() > 0 ? levels_.size() - 1 : 0),
          Problem::of(Code::TooManyValues).with("limit", std::to_string(limits::kJsonValues)));
      return false;
    }
    return true;
  }
  bool open(bool object) {
    if (levels_.size() >= limits::kJsonDepth) {
      // Said once, where it happens, and the walk stops: nothing deeper is read or built.
      too_deep_ = true;
      problems_.add(path(levels_.size()),
                    Problem::of(Code::TooDeep).with("depth", std::to_string(limits::kJsonDepth)));
      return false;
    }
    Level level;
    level.object = object;
    levels_.push_back(std::move(level));
    return true;
  }
  bool close() {
    levels_.pop_back();
    return value();
  }

  FileProblems& problems_;
  Tree* tree_;
  std::vector<Level> levels_;
  bool too_deep_ = false;  // or too many values: the walk stopped at a bound
  std::size_t values_ = 0;
};

std::string where(std::string_view text, std::size_t byte) {
  // nlohmann counts the byte after the one that failed; show the line and column of the fault.
  std::size_t line = 1;
  std::size_t column = 1;
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string reason(const std::string& what) {
  // Keep the parser's own explanation, without its exception prefix and position; the text it
  // quotes from the file ("last read: '...'") can be anything and any length.
  const auto colon = what.find(": ");
  std::string out = colon == std::string::npos ? what : what.substr(colon + 2);
  const std::string_view marker = "last read: '";
  const auto at = out.find(marker);
  if (at != std::string::npos) {
    const auto from = at + marker.size();
    const auto to = out.rfind('\'');
    const auto read =
        out.substr(from, to != std::string::npos && to >= from ? to - from : std::string::npos);
    out = out.substr(0, at) + "last read: " + in_quotes(read);
  }
  return printable(out);
}

}  // namespace

std::string key_path(const std::string& path, std::string_view key) {
  return path.empty() ? echo(key) : path + "." + echo(key);
}

bool find_duplicate_keys(std::string_view text, FileProblems& problems) {
  KeyWalker walker(problems, nullptr);
  json::sax_parse(text.begin(), text.end(), &walker);
  return !walker.too_deep();
}

std::optional<json> read_json(std::string_view text, FileProblems& problems) {
  // The duplicate keys wait until the text is known to be JSON, so that a broken file gets the
  // one message that says where it breaks.
  Problems keys;
  json root;
  {
    FileProblems key_problems(problems.file(), keys);
    KeyWalker::Tree tree(root);
    KeyWalker walker(key_problems, &tree);
    try {
      json::sax_parse(text.begin(), text.end(), &walker);
    } catch (const json::parse_error& e) {
      problems.add(where(text, e.byte),
                   Problem::of(Code::InvalidJson).with("reason", reason(e.what())));
      return std::nullopt;
    } catch (const json::exception& e) {
      // A number too large for any type is refused by the parser without a position.
      problems.add("", Problem::of(Code::InvalidJson).with("reason", reason(e.what())));
      return std::nullopt;
    }
    if (walker.too_deep()) {
      // The walk stopped where the nesting passed the limit, before the tree went deeper.
      key_problems.close();
      for (auto& p : keys) {
        if (p.code == Code::TooDeep || p.code == Code::TooManyValues) {
          problems.add_problem(std::move(p));
        }
      }
      return std::nullopt;
    }
  }
  for (auto& p : keys) {
    if (p.count == 1) {
      problems.add_problem(std::move(p));
    } else {
      problems.add_unlisted(p.count);
    }
  }
  return root;
}

}  // namespace engine
