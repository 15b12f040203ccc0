/*
 * Turns a running engine's state into one line of JSON whose keys keep the order they are added
 * in. dump_line walks the open screen's objects once, collecting labels, positions and buttons
 * and, alongside, a map from object and label addresses to names. components_of and values_of then
 * print references through that map, so the walk has to come first. With no screen open the same
 * keys are still written, holding null or empty containers.
 */
#include "frontend/script/dump.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "host/float_text.hpp"

namespace script {

using Json = nlohmann::ordered_json;

namespace {

// Floats go into the JSON as the double nearest their shortest text, so that 0.1f prints as 0.1
// and not as 0.10000000149011612.
Json number(float value) { return Json(std::strtod(host::float_text(value).c_str(), nullptr)); }

// Object names are unique on a screen, so entries go straight to the end of the ordered object:
// its own insert looks for the key first, which made a dump quadratic in the number of objects.
void append(Json& object, const std::string& key, Json value) {
  // get_ref throws unless the value is already an object, so callers start from Json::object(),
  // not from a default, null Json.
  auto& entries = object.get_ref<Json::object_t&>();
  // The cast reaches the vector beneath the ordered map. Nothing checks for a repeated key here:
  // it would appear twice in the line.
  static_cast<Json::object_t::Container&>(entries).emplace_back(key, std::move(value));
}

// The advertising service's calls and events, each with the facts of its kind.
Json ad_calls(const std::vector<adservice::Record>& ads) {
  Json calls = Json::array();
  for (const auto& r : ads) {
    Json entry;
    if (!r.call.empty()) {
      entry["call"] = r.call;
    } else {
      entry["event"] = r.event;
    }
    if (r.handle != host::kNoAd) {
      entry["handle"] = r.handle;
    }
    // What text means depends on the call: an app id, a unit or, for kinds not named here, a
    // detail that is left out when empty. For load and is_loaded it is not printed.
    if (r.call == "initialize") {
      entry["app_id"] = r.text;
    } else if (r.call == "create_banner") {
      entry["unit"] = r.text;
      entry["size"] = "smart_banner";
      entry["position"] = "bottom";
    } else if (r.call == "create_interstitial") {
      entry["unit"] = r.text;
    } else if (r.call == "load") {
      entry["test_devices"] = r.test_devices;
    } else if (r.call == "is_loaded") {
      entry["result"] = r.result;
    } else if (!r.text.empty()) {
      entry["detail"] = r.text;
    }
    calls.push_back(std::move(entry));
  }
  return calls;
}

// A component's authored fields, its references by the names of what they point at.
Json values_of(const engine::LiveComponent& c,
               const std::unordered_map<const void*, const std::string*>& names) {
  Json values = Json::object();
  for (const auto& field : c.type->fields) {
    auto& component = *c.component;
    switch (field.type) {
      case host::FieldType::Int:
        values[field.name] = host::field_ref<std::int32_t>(component, field);
        break;
      case host::FieldType::Float:
        values[field.name] = number(host::field_ref<float>(component, field));
        break;
      case host::FieldType::Bool:
        values[field.name] = host::field_ref<bool>(component, field);
        break;
      case host::FieldType::Label:
      case host::FieldType::Object: {
        const void* ref =
            field.type == host::FieldType::Label
                ? static_cast<const void*>(host::field_ref<host::Label*>(component, field))
                : static_cast<const void*>(host::field_ref<host::Object*>(component, field));
        // A null reference, or one to something outside this screen, is not in the map and prints
        // as null.
        const auto it = names.find(ref);
        values[field.name] = it == names.end() ? Json(nullptr) : Json(*it->second);
        break;
      }
    }
  }
  return values;
}

Json components_of(const engine::LiveScreen& screen,
                   const std::unordered_map<const void*, const std::string*>& names) {
  Json components = Json::array();
  for (const auto& c : screen.components()) {
    components.push_back(Json{
        {"object", c.carrier->name()}, {"type", c.type->name}, {"values", values_of(c, names)}});
  }
  return components;
}

}  // namespace

std::string dump_line(const engine::Engine& engine, const std::vector<std::string>& log,
                      const std::vector<adservice::Record>& ads, Dropped dropped) {
  Json out;
  const engine::LiveScreen* screen = engine.screen();
  out["screen"] = screen ? Json(screen->name()) : Json(nullptr);
  out["index"] = screen ? Json(screen->index()) : Json(nullptr);
  out["frame"] = engine.frame_count();
  Json labels = Json::object();
  Json positions = Json::object();
  Json buttons = Json::object();
  std::unordered_map<const void*, const std::string*> names;
  if (screen) {
    for (const auto* object : screen->objects()) {
      // The key is the address as a host::Object, the type values_of looks up by: a base part may
      // sit at another address than the whole object. The names are borrowed from the screen, not
      // copied.
      names[static_cast<const host::Object*>(object)] = &object->name();
      if (object->label) {
        // A reference to a label prints as the name of the object carrying it.
        names[static_cast<const host::Label*>(&*object->label)] = &object->name();
        append(labels, object->name(), std::string(object->label->text()));
      }
      const host::Vec3 p = object->world_position();
      append(positions, object->name(), Json::array({number(p.x), number(p.y), number(p.z)}));
      if (object->button) {
        append(buttons, object->name(),
               object->button->type->name + "." + object->button->operation->name);
      }
    }
  }
  out["labels"] = std::move(labels);
  out["positions"] = std::move(positions);
  out["log"] = log;
  out["ads"] = ad_calls(ads);
  // One nonzero count brings out both: 3 log lines and no advertising calls give
  // {"log":3,"ads":0}.
  if (dropped.log != 0 || dropped.ads != 0) {
    out["dropped"] = Json{{"log", dropped.log}, {"ads", dropped.ads}};
  }
  out["buttons"] = std::move(buttons);
  out["components"] = screen ? components_of(*screen, names) : Json::array();
  // Tests whether a code is present, not its value, so an exit code of 0 prints as 0 and not as
  // null.
  out["exit"] = engine.exit_code() ? Json(*engine.exit_code()) : Json(nullptr);
  // Without an indent argument dump() stays on one line, line breaks inside strings being escaped;
  // it throws on text that is not valid UTF-8.
  return out.dump();
}

}  // namespace script
