#include "game/combat/buff/buff_sys.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/combat/buff/buff_hold.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Times on records are reals (they are saved and handlers write them), but the tick works
// them on the nanosecond grid so that tick counts never drift: 5.0 s of life is 51 ticks
// and a bit, whatever order the additions came in.
eng::Nanos ns(double s) { return tick_nanos(s); }
double sec(eng::Nanos n) { return static_cast<double>(n) / 1e9; }
double plus_tick(double s) { return sec(ns(s) + C_Buff::kDeltaCd); }
double minus_tick(double s) { return sec(ns(s) - C_Buff::kDeltaCd); }

struct Tick {
  C_Buff& store;
  C_RoleAttr* receiver = nullptr;
  C_RoundData* round = nullptr;
  const BuffTickSource* source = nullptr;
  bool battle = false;

  void fire(BuffData& b, int values) const {
    if (!receiver || b.fire_func.empty()) return;
    buff_handlers().call_role(b.fire_func, b.fire_handler, *receiver, b.fire_func_args(), b, values);
  }
  void down(BuffData& b) const {
    if (!receiver || b.down_func.empty()) return;
    buff_handlers().call_role(b.down_func, b.down_handler, *receiver, b.down_func_args(), b, 2);
  }
  // The run counter as a number; nothing for an absent key or a value that is no number.
  std::optional<double> counter(const std::string& key) const {
    if (!round) return std::nullopt;
    const Json& v = round->get_type_v(key);
    if (!v.is_number()) return std::nullopt;
    return as_real(v);
  }
  int weapon_attacks(const std::string& weapon_type) const {
    if (!source) return 0;
    int total = 0;
    for (eng::EntityId id : source->weapon_entity_array()) {
      const C_Weapon* w = combat::find<C_Weapon>(id);
      if (w && filter_damage_buff_weapon_type(w, weapon_type)) total += w->atk_counter;
    }
    return total;
  }
};

int row_rarity(const std::string& buff_id) {
  Services* s = services_if_any();
  const Row* row = s ? s->setting().buff.row(buff_id) : nullptr;
  const Row* param = row ? cell_of(*row, "param") : nullptr;
  return param ? static_cast<int>(int_of(*param, "rarity")) : 0;
}

void visit(const Tick& t, BuffData& b) {
  if (b.inner_cd != 0) b.inner_time_sum = plus_tick(b.inner_time_sum);
  switch (b.effect_kind()) {
    case EffectKind::time: {
      b.sum = plus_tick(b.sum);
      if (b.alive_time > 0) b.alive_time = minus_tick(b.alive_time);
      if (b.cd != 0) {
        const double period = b.cd / b.fire_time_rate;
        if (b.sum > period) {
          b.sum = sec(ns(b.sum) - ns(period));
          if (t.battle) t.fire(b, 4);
        }
      }
      if (b.alive_time < 0) t.store.del_buff(b);
      break;
    }
    case EffectKind::kill: {
      auto kills = t.counter("kill_normal");
      if (kills && *kills - b.sum > b.cd) {
        b.sum += b.cd;
        t.fire(b, 4);
      }
      break;
    }
    case EffectKind::stand_time: {
      if (!t.battle || !t.round) break;
      const double stand = t.round->stand_time;
      if (stand - b.sum > b.cd) {
        b.sum += b.cd;
        t.fire(b, 2);
      }
      if (stand < b.sum && !b.down_func.empty()) {
        t.down(b);
        b.sum = 0;
      }
      break;
    }
    case EffectKind::change_data: {
      auto v = t.counter(b.attr_name);
      if (v && *v != b.sum) {
        b.sum = *v;
        t.fire(b, 2);
      }
      break;
    }
    case EffectKind::change_attr: {
      if (!t.receiver) break;
      const double v = t.receiver->get_attr(b.attr_name);
      if (v != b.sum) {
        b.sum = v;
        t.fire(b, 2);
      }
      break;
    }
    case EffectKind::inner_cd:
      b.sum = plus_tick(b.sum);
      break;
    case EffectKind::change_data_every:
    case EffectKind::change_data_every_all: {
      auto v = t.counter(b.attr_name);
      if (!v || *v < b.sum + b.cd) break;
      const bool every = b.effect_kind() == EffectKind::change_data_every;
      // The gap goes into the row's own arguments, where the handler reads it.
      if (every) b.fire_func_args()["buff_gap"] = *v - b.sum;
      b.sum = *v;
      if (every && !t.battle) break;
      for (int i = 0; i < b.layer_count; ++i) t.fire(b, 2);
      break;
    }
    case EffectKind::weapon_atk_counter: {
      const int counter = t.weapon_attacks(b.weapon_type);
      if (counter - b.sum >= b.cd) {
        t.fire(b, 2);
        b.sum = counter;
      }
      if (b.sum > counter) b.sum = counter;
      break;
    }
    case EffectKind::rarity_wear: {
      if (!t.source) break;
      const int r = row_rarity(b.buff_id);
      const int count = t.source->equip_rarity_count(r) + t.source->treasure_rarity_count(r);
      if (count != b.sum) {
        b.sum = count;
        t.fire(b, 2);
      }
      break;
    }
    case EffectKind::blind_eye: {
      Services* s = services_if_any();
      if (s && s->effect().blind_state) {
        t.fire(b, 2);
      } else {
        t.down(b);
      }
      break;
    }
    case EffectKind::diff_suit_count: {
      if (!t.source) break;
      const int count = t.source->diff_suit_count();
      if (count != b.sum) {
        b.sum = count;
        t.fire(b, 2);
      }
      break;
    }
    case EffectKind::baby_count: {
      if (!t.source) break;
      const int count = t.source->circle_baby_count() + (t.round ? t.round->follow_baby_count : 0);
      if (count != b.sum) {
        b.sum = count;
        t.fire(b, 2);
      }
      break;
    }
    case EffectKind::none:
    case EffectKind::the_weapon_atk_counter:
    case EffectKind::other:
      break;
  }
}

}  // namespace

void buff_tick(eng::Entity& entity, C_Buff& store) {
  if (store.empty()) return;
  eng::Node* node = entity.node();
  const bool player = node && node->is_in_group("PLAYER");
  const bool enemy = node && node->is_in_group("ENEMY");
  Tick t{store};
  if (player || enemy) t.receiver = entity.get<C_RoleAttr>();
  if (player) {
    t.round = entity.get<C_RoundData>();
    t.source = dynamic_cast<const BuffTickSource*>(node);
  }
  t.battle = combat::battle_on();
  // The walk goes over the records as they were when the tick began: a record removed by an
  // earlier one (or by its own expiry) is passed over, one added meanwhile waits a tick.
  // The copy is of plain pointers, the hold keeping a record that leaves the store alive
  // until the walk is over (no reference counting per record per tick). It lives in a buffer
  // kept from tick to tick, so a warm tick allocates nothing (a tick run from inside a
  // handler simply makes its own).
  const BuffHold hold;
  thread_local std::vector<BuffData*> spare;
  std::vector<BuffData*> records;
  records.swap(spare);
  for (const BuffPtr& rec : store.buff_data_list()) records.push_back(rec.get());
  for (BuffData* rec : records) {
    // A store holds one record per id, so the record is still the live one exactly when it
    // is still held.
    if (!store.holds(rec)) continue;
    visit(t, *rec);
  }
  records.clear();
  if (records.capacity() > spare.capacity()) spare.swap(records);
}

// The cut toward zero and the remainder are exact, so halves round away from zero as the
// library's do; beyond what a 64-bit count holds (and for NaN) the library decides.
eng::Nanos tick_nanos(double seconds) {
  const double x = seconds * 1e9;
  if (!(std::fabs(x) < 4.6e18)) return std::llround(x);
  const auto whole = static_cast<eng::Nanos>(x);
  const double rest = x - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

void buff_sys_step(eng::Entity& entity, C_Buff& store, double delta) {
  store.delta_sum_ns += ns(delta);
  if (store.delta_sum_ns < C_Buff::kDeltaCd) return;
  store.delta_sum_ns -= C_Buff::kDeltaCd;
  buff_tick(entity, store);
}

}  // namespace kel
