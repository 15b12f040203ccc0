#include "frontend/web/history_store.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/history.hpp"
#include "app/kept_draw.hpp"
#include "engine/files.hpp"

namespace web {

namespace {

// The stored value, or null when there is none or the storage cannot be reached (a private
// window may refuse it); the caller frees it. Its length in bytes goes to `size`: a damaged value
// may hold a NUL, where the text would otherwise end. The value read is kept on the page as it
// was, for set_aside_history to copy exactly.
EM_JS(char*, stored_history, (const char* key, int* size), {
  let value = null;
  try {
    value = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    console.warn("lotto: the browser's storage cannot be read: " + e);
  }
  Module.lottoHistoryRead = value;
  if (value == null) return 0;
  const bytes = lengthBytesUTF8(value);
  const text = _malloc(bytes + 1);
  stringToUTF8(value, text, bytes + 1);
  HEAP32[size >> 2] = bytes;
  return text;
});

// Sets the stored value; an empty text on success, else why (a full storage), which the caller
// frees.
EM_JS(char*, store_history, (const char* key, const char* value), {
  let why = "";
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
  } catch (e) {
    why = String(e && e.name ? e.name + ": " + e.message : e);
  }
  const size = lengthBytesUTF8(why) + 1;
  const text = _malloc(size);
  stringToUTF8(why, text, size);
  return text;
});

// Copies the value stored_history last read, as it was read, under the first of `aside`,
// `aside`-2, `aside`-3 ... that holds nothing, so that two copies set aside within a second
// never replace one another. Gives the key it used, with `kept` set, or why it could not (a
// full storage); the caller frees it.
EM_JS(char*, set_aside_history, (const char* aside, int* kept), {
  const base = UTF8ToString(aside);
  let said = "";
  try {
    let key = base;
    for (let n = 2; window.localStorage.getItem(key) != null; ++n) key = base + "-" + n;
    window.localStorage.setItem(key, Module.lottoHistoryRead);
    HEAP32[kept >> 2] = 1;
    said = key;
  } catch (e) {
    said = String(e && e.name ? e.name + ": " + e.message : e);
  }
  const size = lengthBytesUTF8(said) + 1;
  const text = _malloc(size);
  stringToUTF8(said, text, size);
  return text;
});

EM_JS(void, remove_history, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

// The memory files keep the permissions a file is given, and the page's umask leaves a file that
// engine::write_file makes with none: the copy is made readable again after each write.
void readable(const std::string& file) {
  std::error_code ec;
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::add, ec);
}

struct Freed {
  void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Freed>;

}  // namespace

bool PageHistory::bring_in(std::string& message) const {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const app::History store(folder_);
  int size = 0;
  const Text value(stored_history(kHistoryKey, &size));
  if (!value) {
    std::filesystem::remove(store.file(), ec);
    return true;
  }
  if (const auto written = engine::write_file(
          store.file(), std::string(value.get(), static_cast<std::size_t>(size)));
      !written) {
    message =
        "the history in this browser's storage cannot be read in: " + written.problem().text();
    return false;
  }
  readable(store.file());
  const auto loaded = store.load();
  const bool unparsed = !std::filesystem::exists(store.file(), ec);
  if (!unparsed && loaded.dropped == 0) {
    message = loaded.message;
    return loaded.readable;
  }
  // The stored value goes aside whole before anything replaces it; removed only once its copy
  // is kept, so a storage too full for the copy loses nothing.
  const std::string aside = std::string(kHistoryKey) + ".damaged-" + app::utc_now();
  int kept = 0;
  const Text used(set_aside_history(aside.c_str(), &kept));
  const std::string said = "the history in this browser's storage (\"" + std::string(kHistoryKey) +
                           "\") could not be used whole: " + loaded.message;
  if (kept == 0) {
    message = said + "; the stored value cannot be set aside (" +
              (used ? used.get() : "the page has no memory left to say why") +
              ") and stays as it was; no draw is saved over it";
    return false;
  }
  if (unparsed) {
    remove_history(kHistoryKey);
  }
  message = said + "; the stored value is kept as \"" + (used ? used.get() : aside) + "\"";
  return true;
}

bool PageHistory::save(const app::Draw& draw, std::string& message) const {
  if (!bring_in(message)) {
    return false;
  }
  const app::History store(folder_);
  std::string saved;
  if (!store.append(app::entry_of(draw, app::utc_now()), saved)) {
    message = (message.empty() ? "" : message + "; ") + saved;
    return false;
  }
  readable(store.file());
  const auto text = engine::read_file(store.file());
  if (!text) {
    message =
        (message.empty() ? "" : message + "; ") + "cannot keep the draw: " + text.problem().text();
    return false;
  }
  const Text why(store_history(kHistoryKey, text->c_str()));
  if (why && why.get()[0] != '\0') {
    message = (message.empty() ? "" : message + "; ") +
              "cannot keep the draw in this browser's storage (" + why.get() +
              "); the draws kept before stay";
    return false;
  }
  return true;
}

}  // namespace web
