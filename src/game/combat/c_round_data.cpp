/*
 * Holds one run's counters in an insertion-ordered JSON dictionary and does the arithmetic on
 * them. Reads and writes by key go through slot, which remembers each key's position; the counters
 * touched on every hit use kept, which skips the hashing. Additions pass through add_number or
 * add_to so that whole counts stay integers. Experience is stored only as a total, and the level
 * is worked out from the table whenever it is asked for.
 */
#include "game/combat/c_round_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/cfg_table.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Counters stay whole numbers while only whole amounts are added, so saved records read as
// the designers wrote them; a fraction turns the counter into a real.
Json add_number(const Json& old, double v) {
  const double sum = as_real(old) + v;
  // Below 9e15 a double still holds every whole number exactly, so the cast loses nothing. An
  // integer 3 plus 1 gives integer 4, and 3 plus 0.5 gives 3.5; from then on the value stays real,
  // even when 3.5 plus 0.5 makes 4.0.
  if ((old.is_number_integer() || old.is_null()) && std::floor(v) == v && std::abs(sum) < 9e15) {
    return static_cast<int64_t>(sum);
  }
  return sum;
}

// The same sum written into the value in place when its kind stays (no value is made and
// destroyed on every hit).
void add_to(Json& j, double v) {
  const double sum = as_real(j) + v;
  const bool whole = (j.is_number_integer() || j.is_null()) && std::floor(v) == v && std::abs(sum) < 9e15;
  // An unsigned value, which is what parsing gives a non-negative integer, is left to add_number:
  // it replaces it with a signed one, so later sums can be written in place.
  if (whole && j.is_number_integer() && !j.is_number_unsigned()) {
    j.get_ref<Json::number_integer_t&>() = static_cast<int64_t>(sum);
  } else if (!whole && j.is_number_float()) {
    j.get_ref<Json::number_float_t&>() = sum;
  } else {
    j = add_number(j, v);
  }
}

const Json& empty_dict() {
  // Static, because callers get a reference that must outlive the call.
  static const Json e = Json::object();
  return e;
}

}  // namespace

Json C_RoundData::start_values() {
  Json d = Json::object();
  d["money"] = 0;
  d["exp"] = 0.0;
  d["passed_stage"] = 0;
  d["gate_id"] = 0;
  d["next_gate_list"] = Json::array();
  d["shop_discount"] = 100;
  d["difficulty"] = 0;
  d["chapter"] = 0;
  d["max_stage"] = 20;
  d["kill_normal"] = 0;
  d["kill_elite"] = 0;
  d["money_cost"] = 0;
  d["money_add"] = 0;
  d["shop_cost"] = 0;
  // Starting as a real fixes the kind: later sums are stored as reals and written in place.
  d["hp_lose"] = 0.0;
  d["hp_add"] = 0.0;
  d["hp_over_add"] = 0.0;
  d["reward_count"] = 0;
  d["black_store_count"] = 0;
  d["poison_k_c"] = 0;
  for (const char* k : {"buy_t_c", "buy_e_c", "buy_w_c", "sell_t_c", "sell_e_c", "sell_w_c", "refresh_shop_c", "hurt_c",
                        "begger_award_c", "demon_award_c", "wheel_award_c", "melee_kill", "range_kill", "pierce_kill",
                        "blunt_kill", "area_kill", "overtime_kill", "poison_kill"}) {
    d[k] = 0;
  }
  d["begger_buff"] = Json::object();
  d["buff_data_list"] = Json::object();
  d["attr_rec"] = Json::object();
  d["lock_attr_max_dic"] = Json::object();
  d["hero_skill_c"] = 0;
  d["round_shop_up_c"] = 0;
  d["refresh_free_count"] = 0;
  d["last_kill_normal"] = 0;
  d["last_kill_elite"] = 0;
  d["blind_count"] = 0;
  for (int r = 1; r <= 6; ++r) d[eng::cat("shop_buy_", r)] = 0;
  d["box"] = 0;
  return d;
}

C_RoundData::C_RoundData()
    : round_unlock_list(std::make_unique<Json>(Json::array())), dic_(std::make_unique<Json>(start_values())) {}

C_RoundData::~C_RoundData() = default;

void C_RoundData::set_round_data(Json dic) {
  if (!dic.is_object()) {
    eng::log_warning("set_round_data: the run counters are not a dictionary; a fresh set is used");
    dic = start_values();
  }
  *dic_ = std::move(dic);
}

Json* C_RoundData::slot(std::string_view key) const {
  if (!dic_->is_object()) return nullptr;
  auto& obj = dic_->get_ref<Json::object_t&>();
  auto at = [&](size_t i) { return obj.begin() + static_cast<std::ptrdiff_t>(i); };
  auto known = places_.find(key);
  // A position can be stale after the dictionary was replaced, so both the bound and the key are
  // checked; on a mismatch the scan below finds the key and overwrites the stored position.
  if (known != places_.end() && known->second < obj.size() && at(known->second)->first == key) {
    return &at(known->second)->second;
  }
  for (size_t i = 0; i < obj.size(); ++i) {
    if (at(i)->first == key) {
      places_[std::string(key)] = i;
      return &at(i)->second;
    }
  }
  return nullptr;
}

Json& C_RoundData::slot_or_make(std::string_view key) {
  if (Json* v = slot(key)) return *v;
  // A new key is appended, which can move the other entries in memory: take no reference to one
  // value and use it after making another.
  return (*dic_)[std::string(key)];
}

Json* C_RoundData::kept(std::string_view key, size_t& at) const {
  if (dic_->is_object()) {
    auto& obj = dic_->get_ref<Json::object_t&>();
    // The initial position, the largest size_t, fails this test, so the first call goes through
    // slot.
    if (at < obj.size()) {
      auto it = obj.begin() + static_cast<std::ptrdiff_t>(at);
      if (it->first == key) return &it->second;
    }
  }
  Json* v = slot(key);
  if (v) {
    auto known = places_.find(key);
    at = known != places_.end() ? known->second : static_cast<size_t>(-1);
  }
  return v;
}

Json& C_RoundData::counter(std::string_view key, size_t& at) {
  if (Json* v = kept(key, at)) return *v;
  return slot_or_make(key);
}

const Json& C_RoundData::get_type_v(std::string_view key) const {
  const Json* v = slot(key);
  return v ? *v : empty_dict();
}

double C_RoundData::get_number(std::string_view key) const { return as_real(get_type_v(key)); }

const Json& C_RoundData::attr_caps() const {
  const Json* v = kept("lock_attr_max_dic", caps_at_);
  return v ? *v : empty_dict();
}

void C_RoundData::set_type_v(std::string_view key, Json value) { slot_or_make(key) = std::move(value); }

void C_RoundData::round_type_add(std::string_view key, double v) {
  Json* it = slot(key);
  if (!it) {
    // Every caller uses a known counter; an unknown one starts at 0 rather than failing.
    eng::log_warning(eng::cat("round_type_add: unknown run counter '", key, "' starts at 0"));
    it = &slot_or_make(key);
    *it = 0;
  }
  add_to(*it, v);
  // Clamped: a hero kept alive by a timing run takes more hurt than an int holds.
  const double lim = std::numeric_limits<int>::max();
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  const int total = static_cast<int>(std::clamp(as_real(*it), -lim, lim));
  Services* s = Services::current();
  // The counter is already updated here; without services only the events are dropped.
  if (!s) return;
  if (key == "begger_award_c") {
    s->event_bus().begger_award.emit(total);
  } else if (key == "wheel_award_c") {
    s->event_bus().wheel_award.emit(total);
  } else if (key == "hurt_c") {
    s->event_bus().hurt_count.emit(total);
  }
}

void C_RoundData::add_money(double v) {
  if (v > 0) {
    Json& gained = slot_or_make("money_add");
    gained = add_number(gained, v);
  } else {
    Json& spent = slot_or_make("money_cost");
    // The full amount is booked even if the balance cannot cover it: spending 50 out of 30 adds 50
    // here and leaves money at 0.
    spent = add_number(spent, -v);
  }
  Json& money = slot_or_make("money");
  money = add_number(money, v);
  if (as_real(money) < 0) money = 0;
}

bool C_RoundData::cost_money(double v) {
  // Leaves money_cost untouched, unlike a negative add_money.
  Json& money = slot_or_make("money");
  if (as_real(money) >= v) {
    money = add_number(money, -v);
    return true;
  }
  return false;
}

void C_RoundData::kill_normal_add() {
  round_type_add("kill_normal", 1);
  if (Services* s = Services::current()) s->event_bus().kill_normal.emit(static_cast<int>(get_number("kill_normal")));
}

void C_RoundData::kill_elite_add() {
  Json& k = slot_or_make("kill_elite");
  k = add_number(k, 1);
}

void C_RoundData::hp_lose_r(double v) { add_to(counter("hp_lose", hp_lose_at_), v); }

void C_RoundData::hp_add_r(double v) { add_to(counter("hp_add", hp_add_at_), v); }

const CfgTable* C_RoundData::exp_table() const {
  if (exp_table_) return exp_table_;
  Services* s = Services::current();
  return s ? &s->setting().exp : nullptr;
}

int C_RoundData::get_cfg_lv(double experience) const {
  int level = 1;
  const CfgTable* t = exp_table();
  if (!t) return level;
  for (const auto& [key, row] : t->data) {
    // Relies on rows in ascending order of exp. With levels 1, 2 and 3 at 0, 10 and 30, an
    // experience of 15 stops at the third row and gives 2; exactly 10 also gives 2.
    if (real_of(*row, "exp") > experience) break;
    level = static_cast<int>(int_of(*row, "level", level));
  }
  return level;
}

int C_RoundData::get_level() const { return get_cfg_lv(get_number("exp")); }

bool C_RoundData::add_exp(double v) {
  const int before = get_level();
  Json& xp = slot_or_make("exp");
  xp = as_real(xp) + v;
  // The level is computed again from the new total, so one gain that crosses several levels still
  // returns a single true.
  return get_level() != before;
}

}  // namespace kel
