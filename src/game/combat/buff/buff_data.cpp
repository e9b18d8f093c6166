#include "game/combat/buff/buff_data.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "game/tables/attr_names.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

EffectKind effect_kind_of(std::string_view t) {
  struct Entry {
    std::string_view text;
    EffectKind kind;
  };
  static constexpr Entry kKinds[] = {
      {"", EffectKind::none},
      {"time", EffectKind::time},
      {"kill", EffectKind::kill},
      {"stand_time", EffectKind::stand_time},
      {"change_data", EffectKind::change_data},
      {"change_attr", EffectKind::change_attr},
      {"inner_cd", EffectKind::inner_cd},
      {"change_data_every", EffectKind::change_data_every},
      {"change_data_every_all", EffectKind::change_data_every_all},
      {"weapon_atk_counter", EffectKind::weapon_atk_counter},
      {"the_weapon_atk_counter", EffectKind::the_weapon_atk_counter},
      {"rarity_wear", EffectKind::rarity_wear},
      {"blind_eye", EffectKind::blind_eye},
      {"diff_suit_count", EffectKind::diff_suit_count},
      {"baby_count", EffectKind::baby_count},
  };
  for (const Entry& e : kKinds) {
    if (e.text == t) return e.kind;
  }
  return EffectKind::other;
}

namespace {

// Numbers for texts, 1, 2, ... in order of first use; one table per kind of number.
template <typename Code>
Code intern(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::unordered_map<std::string, Code, Hash, std::equal_to<>> codes;
  auto it = codes.find(text);
  if (it != codes.end()) return it->second;
  const auto code = static_cast<Code>(codes.size() + 1);
  codes.emplace(std::string(text), code);
  return code;
}

}  // namespace

TypeCode type_code(std::string_view text) { return intern<TypeCode>(text); }
BuffKey buff_key_of(std::string_view id) { return intern<BuffKey>(id); }

namespace {

RowPtr empty_maps() {
  auto holder = std::make_shared<Json>(Json::object());
  for (const char* c : {"up_func_args", "fire_func_args", "down_func_args", "param"}) (*holder)[c] = Json::object();
  return holder;
}

}  // namespace

BuffData::BuffData() : args_(empty_maps()) { refresh_kind(); }

BuffData::BuffData(RowPtr row) : row_(std::move(row)) {
  if (!row_ || !row_->is_object()) {
    row_.reset();
    args_ = empty_maps();
    refresh_kind();
    return;
  }
  const Json& r = *row_;
  buff_id = text_of(r, "buff_id");
  alive_time = real_of(r, "alive_time");
  cd = real_of(r, "cd");
  buff_type = text_of(r, "buff_type");
  effect_type = text_of(r, "effect_type");
  prob = static_cast<int>(int_of(r, "prob"));
  up_func = text_of(r, "up_func");
  fire_func = text_of(r, "fire_func");
  down_func = text_of(r, "down_func");
  max_layer = static_cast<int>(int_of(r, "max_layer"));
  target_type = text_of(r, "target_type");
  attr_name = text_of(r, "attr_name");
  weapon_type = text_of(r, "weapon_type");
  inner_cd = real_of(r, "inner_cd");
  hero_id = text_of(r, "hero_check");
  // The maps are read through the row itself, so they are the row's; a row that lacks one
  // gets an empty one (the tables always carry all four).
  for (const char* c : {"up_func_args", "fire_func_args", "down_func_args", "param"}) {
    auto it = row_->find(c);
    if (it == row_->end() || !it->is_object()) (*row_)[c] = Json::object();
  }
  args_ = row_;
  refresh_kind();
}

BuffData::~BuffData() = default;
BuffData::BuffData(const BuffData&) = default;
BuffData& BuffData::operator=(const BuffData&) = default;

namespace {
constexpr std::string_view kSlotNames[4] = {"up_func_args", "fire_func_args", "down_func_args", "param"};
}

namespace {

// The search behind BuffData::slot, out of line so that the kept place is a leaf's work.
[[gnu::noinline]] Json& find_slot(Json& holder, std::string_view name, const void*& cells, const void*& cells_end,
                                  Json*& value) {
  if (auto* obj = holder.get_ptr<Json::object_t*>()) {
    for (auto& [key, v] : *obj) {
      if (key == name) {
        cells = obj->data();
        cells_end = obj->data() + obj->size();
        value = &v;
        return v;
      }
    }
  }
  return holder[std::string(name)];
}

}  // namespace

Json& BuffData::slot(Slot which) const {
  // The holder always has the four maps (made so above). Writing a new column into a row
  // moves its cells, so a place found is kept with the cells' first and end addresses and
  // used only while both are unchanged (columns are added, never taken away; the end rather
  // than the count, which would cost a division).
  // Handlers ask for a map on every hit: the kept place is tried before anything else.
  SlotPlace& at = slot_place_[which];
  if (const auto* obj = args_->get_ptr<const Json::object_t*>();
      obj && at.value && at.cells == obj->data() && at.cells_end == obj->data() + obj->size()) [[likely]] {
    return *at.value;
  }
  return find_slot(*args_, kSlotNames[which], at.cells, at.cells_end, at.value);
}

Json& BuffData::up_func_args() const { return slot(kUp); }
Json& BuffData::fire_func_args() const { return slot(kFire); }
Json& BuffData::down_func_args() const { return slot(kDown); }
Json& BuffData::param() const { return slot(kParam); }

void BuffData::attr_reset() {
  temp_name.clear();
  temp_value = 0;
  layer_count = 0;
  r_layer_count = 0;
}

Json BuffData::to_dic() const {
  Json d = Json::object();
  d["alive_time"] = alive_time;
  d["cd"] = cd;
  d["buff_type"] = buff_type;
  d["effect_type"] = effect_type;
  d["prob"] = prob;
  d["attacker"] = attacker;
  d["be_attacker"] = be_attacker;
  d["buff_id"] = buff_id;
  d["sum"] = sum;
  d["inner_cd"] = inner_cd;
  d["inner_time_sum"] = inner_time_sum;
  d["attr_name"] = attr_name;
  d["temp_value"] = temp_value;
  d["temp_name"] = temp_name;
  d["up_func"] = up_func;
  d["up_func_args"] = up_func_args();
  d["fire_func"] = fire_func;
  d["fire_func_args"] = fire_func_args();
  d["down_func"] = down_func;
  d["down_func_args"] = down_func_args();
  d["layer_count"] = layer_count;
  d["r_layer_count"] = r_layer_count;
  d["max_layer"] = max_layer;
  d["weapon_type"] = weapon_type;
  d["no_need_fire"] = no_need_fire;
  d["fire_time_rate"] = fire_time_rate;
  d["extra_data"] = extra_data;
  d["scale"] = scale;
  d["dam_rate"] = dam_rate;
  d["hero_id"] = hero_id;
  d["param"] = param();
  d["target_type"] = target_type;
  return d;
}

void BuffData::restore(const Json& s) {
  up_handler = fire_handler = down_handler = HandlerCache{};
  parsed_ = std::make_shared<Readings>();
  if (!s.is_object()) return;
  auto real = [&](const char* k, double& f) {
    if (const Json* c = cell_of(s, k); c && c->is_number() && std::isfinite(c->get<double>())) f = c->get<double>();
  };
  // Counts stay within what a run can reach; a wild value is cut, not wrapped.
  auto whole = [&](const char* k, int& f) {
    if (const Json* c = cell_of(s, k); c && c->is_number() && std::isfinite(c->get<double>())) {
      f = static_cast<int>(std::clamp(c->get<double>(), 0.0, kMaxSavedCount));
    }
  };
  real("alive_time", alive_time);
  real("cd", cd);
  whole("prob", prob);
  real("sum", sum);
  real("inner_cd", inner_cd);
  real("inner_time_sum", inner_time_sum);
  real("temp_value", temp_value);
  // The granted attribute names a field, or nothing (its grant is then not taken back).
  if (const Json* c = cell_of(s, "temp_name"); c && c->is_string()) {
    const std::string name = c->get<std::string>();
    temp_name = is_attr_name(name) || is_weapon_attr_name(name) ? name : std::string();
  }
  whole("layer_count", layer_count);
  whole("r_layer_count", r_layer_count);
  whole("max_layer", max_layer);
  if (max_layer != 0) layer_count = std::min(layer_count, max_layer);
  whole("no_need_fire", no_need_fire);
  real("fire_time_rate", fire_time_rate);
  real("scale", scale);
  real("dam_rate", dam_rate);
  refresh_kind();
}

namespace {

// A numeric field of a record by its name: a real one or a whole one (none for a name that
// is no numeric field).
struct FieldRef {
  double* real = nullptr;
  int* whole = nullptr;
  explicit operator bool() const { return real || whole; }
  double get() const { return real ? *real : static_cast<double>(*whole); }
  // Whole fields are cut toward zero, as the rows' integer columns are.
  void set(double v) const {
    if (real) {
      *real = v;
    } else {
      *whole = static_cast<int>(v);
    }
  }
};

FieldRef field_ref(BuffData& b, std::string_view name) {
  if (name == "fire_time_rate") return {&b.fire_time_rate};
  if (name == "alive_time") return {&b.alive_time};
  if (name == "cd") return {&b.cd};
  if (name == "sum") return {&b.sum};
  if (name == "inner_cd") return {&b.inner_cd};
  if (name == "inner_time_sum") return {&b.inner_time_sum};
  if (name == "scale") return {&b.scale};
  if (name == "dam_rate") return {&b.dam_rate};
  if (name == "temp_value") return {&b.temp_value};
  if (name == "prob") return {nullptr, &b.prob};
  if (name == "max_layer") return {nullptr, &b.max_layer};
  if (name == "layer_count") return {nullptr, &b.layer_count};
  return {};
}

}  // namespace

bool BuffData::scale_field(std::string_view name, double f) {
  const FieldRef r = field_ref(*this, name);
  if (r) r.set(r.get() * f);
  return static_cast<bool>(r);
}

bool BuffData::add_to_field(std::string_view name, double v) {
  const FieldRef r = field_ref(*this, name);
  if (r) r.set(r.get() + v);
  return static_cast<bool>(r);
}

bool BuffData::set_field(std::string_view name, double v) {
  const FieldRef r = field_ref(*this, name);
  if (r) r.set(v);
  return static_cast<bool>(r);
}

}  // namespace kel
