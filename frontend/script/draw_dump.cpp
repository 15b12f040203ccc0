/*
 * Builds the JSON of the current draw in app::Fairness and splices it as text into a finished dump
 * line, which is not parsed again.
 */
#include "frontend/script/draw_dump.hpp"

#include <nlohmann/json.hpp>

namespace script {

namespace {

nlohmann::ordered_json numbers(const host::Numbers& values) {
  auto a = nlohmann::ordered_json::array();
  for (const std::int32_t v : values) {
    // A missing number becomes null, so the array keeps its length and the other numbers their
    // places.
    a.push_back(v == host::kMissingNumber ? nlohmann::ordered_json(nullptr)
                                          : nlohmann::ordered_json(v));
  }
  return a;
}

}  // namespace

std::string draw_json(const app::Fairness& fairness) {
  const auto& d = fairness.current();
  if (!d) {
    return {};
  }
  nlohmann::ordered_json j;
  j["game"] = d->game;
  j["secrets"] = std::string(app::to_string(d->how));
  j["commitment"] = fair::to_hex(d->commitment);
  j["ticket"] = d->ticket ? nlohmann::ordered_json(fair::input_text(d->ticket))
                          : nlohmann::ordered_json(nullptr);
  j["revealed"] = d->result.has_value();
  // The secret waits for a result, since with the ticket and the rest of the input it gives the
  // draw's seed.
  if (d->result) {
    j["main"] = numbers(d->result->main);
    j["bonus"] = numbers(d->result->bonus);
    if (d->ticket && d->matches) {
      j["matches"] = fair::matches_line(*d->ticket, *d->matches);
    }
    j["secret"] = fair::to_hex(d->secret);
    j["proof"] = fair::proof_token(d->proof());
    if (!d->link.empty()) {
      j["link"] = d->link;
    }
  }
  return j.dump();
}

std::string with_draw(std::string dump, const app::Fairness& fairness) {
  const std::string draw = draw_json(fairness);
  if (draw.empty() || dump.empty() || dump.back() != '}') {
    return dump;
  }
  // Dropping the last brace reopens the object: {"a":1} becomes {"a":1,"draw":{...}}. The comma
  // relies on the object already holding an entry.
  dump.pop_back();
  return dump + ",\"draw\":" + draw + "}";
}

}  // namespace script
