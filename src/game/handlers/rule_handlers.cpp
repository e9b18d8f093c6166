// Rule handlers: the ones that spawn nothing but change the rules of the run. They answer a
// count, a price factor or a hit bonus; mark enemies or save the hero from death; pay out
// stage gold; edit another buff's record or rewrite the run's tables; switch the blind and
// cream overlays and the room size; grow the hero; lock attributes at a ceiling or a
// floor; and grant attributes drawn from the level-up pool or chosen by the hit points.
//
// The two table edits go through the run's table edits of Setting: the hero's skills are
// applied while the hero is built, before the run start creates the tables afresh, and an
// edit made then would be lost with the old tables; recorded, it is made again on the new
// ones, once.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/handlers/attr_ledger.h"
#include "game/handlers/handler_families.h"
#include "game/handlers/skill_support.h"
#include "game/player/player.h"
#include "game/run/level_up.h"
#include "game/run/round_data_util.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;
using skill::has_args;

// --- answers

HandlerResult add_count(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "add_count", {"const_count"})) return 0.0;
  const double each = real_of(c.args, "const_count");
  double total = 0;
  for (int i = 0; i < c.buff.layer_count; ++i) {
    if (BattleUtil::draw_real_0_100() < c.buff.prob) total += each;
  }
  return total;
}

HandlerResult calc_cost_rate(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "calc_cost_rate", {"const_rate"})) return 1.0;
  if (BattleUtil::draw_real_0_100() < c.buff.prob * c.buff.layer_count) return real_of(c.args, "const_rate");
  return 1.0;
}

// Read once per record: the handler runs on every hit of its holder.
struct AttrCheckArgs {
  bool complete = false;
  BuffKey check = 0;
  std::string attr_name;
  double attr_v = 0.0;
  static AttrCheckArgs parse(const Json& args) {
    AttrCheckArgs a;
    a.complete = cell_of(args, "check_buff") && cell_of(args, "attr_name") && cell_of(args, "attr_v");
    a.check = buff_key_of(view_of(args, "check_buff"));
    a.attr_name = text_of(args, "attr_name");
    a.attr_v = real_of(args, "attr_v");
    return a;
  }
};

HandlerResult damage_attr_check(C_RoleAttr&, const HandlerCall& c) {
  std::optional<AttrCheckArgs> scratch;
  const AttrCheckArgs& a = c.buff.fire_args_as(c.args, scratch);
  // The incomplete map is reported by the common check.
  if (!a.complete && !has_args(c, "damage_attr_check", {"check_buff", "attr_name", "attr_v"})) return {};
  const eng::Entity* victim = combat::find_entity(c.victim);
  const C_Buff* store = victim ? C_Buff::of(*victim) : nullptr;
  if (!store || !store->find_key(a.check)) return {};
  return AttrBonus{a.attr_name, a.attr_v * c.buff.layer_count};
}

// --- marks

HandlerResult banana_thief_skill(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "banana_thief_skill", {"prob", "buffs", "buff_gap"})) return {};
  const BuffData& b = c.buff;
  // One draw for the whole batch.
  if (!(BattleUtil::draw_real_0_100() < real_of(c.args, "prob"))) return {};
  const eng::EntityId host = b.be_attacker;
  C_RoleAttr* host_attr = combat::find<C_RoleAttr>(host);
  C_Buff* host_store = combat::find<C_Buff>(host);
  if (!host_attr || !host_store) return {};
  std::vector<eng::Node*> enemies = skill::live_enemies();
  skill::shuffle(enemies);
  if (enemies.empty() || !combat::victim_of(enemies.front()) ||
      combat::victim_of(enemies.front())->victim_entity_id() == eng::kNoEntity) {
    return {};
  }
  const std::vector<std::string> ids = texts_of(c.args, "buffs");
  const double gap = real_of(c.args, "buff_gap");
  for (int i = 0; i < gap; ++i) {
    if (i >= static_cast<int>(enemies.size())) return {};
    VictimNode* v = combat::victim_of(enemies[static_cast<size_t>(i)]);
    const eng::EntityId enemy = v ? v->victim_entity_id() : eng::kNoEntity;
    C_Buff* store = combat::find<C_Buff>(enemy);
    if (!store) continue;
    for (const std::string& id : ids) {
      if (BuffPtr mark = C_Buff::make_buff(id)) {
        mark->set_be_atker_id(enemy);
        mark->set_atker_id(host);
        store->add_buff(mark);
      }
    }
    for (const BuffPtr& r : find_type_buff(host_store->buff_data_list(), "banana_thief_skill", "")) {
      buff_handlers().call_role(r->fire_func, r->fire_handler, *host_attr, r->fire_func_args(), *r, 4, b.attacker,
                                b.be_attacker);
    }
  }
  return {};
}

// Saves the hero once per stage from the first stage passed on: the hit points have just
// reached 0, and the heal of 1 comes before the hit's caller sees them.
HandlerResult one_room_target_buff(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  const int stage = RoundDataUtil::get_stage_id(b.be_attacker);
  if (b.sum >= stage) return {};
  b.sum = stage;
  buff_handlers().call_role("target_buff", self, c.args, b, c.values, c.attacker, c.victim);
  self.hp_add(1, b.be_attacker);
  return {};
}

// --- economy

// A gate's stage-end row: a share of the gold the stage just ended brought.
HandlerResult stage_money_add(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "stage_money_add", {"const_rate"})) return {};
  const C_RoundData* rd = combat::find<C_RoundData>(c.buff.be_attacker);
  Services* s = services_if_any();
  const std::vector<double> range = reals_of(c.args, "const_rate");
  if (!rd || !s || range.size() < 2) return {};
  const double r = range[0] + (range[1] - range[0]) * BattleUtil::draw_real_0_100() / 100.0;
  s->data_service().add_gold(std::floor(rd->now_stage_add_money * r));
  return {};
}

// --- buff edits

HandlerResult change_buff_attr_func(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "change_buff_attr_func", {"buff_id", "change_attr_name", "change_v", "v"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  C_Buff* store = combat::find<C_Buff>(host);
  BuffPtr target = store ? store->find(view_of(c.args, "buff_id")) : nullptr;
  if (!target) return {};
  const std::string field = text_of(c.args, "change_attr_name");
  const std::string how = text_of(c.args, "change_v");
  if (how == "weapon_counter") {
    // Every weapon the host wears counts, whatever the record filters.
    double attacks = 0;
    if (auto* source = dynamic_cast<BuffTickSource*>(combat::node_of(host))) {
      for (eng::EntityId w : source->weapon_entity_array()) {
        if (const C_Weapon* weapon = combat::find<C_Weapon>(w)) attacks += weapon->atk_counter;
      }
    }
    target->set_field(field, attacks);
  } else if (how == "scale" || how == "dam_rate" || how == "cd" || how == "count") {
    target->add_to_field(field, real_of(c.args, "v"));
  }
  return {};
}

// --- screen and room

EffectService* effects() {
  Services* s = services_if_any();
  return s ? &s->effect() : nullptr;
}

HandlerResult set_blind_effect(C_RoleAttr&, const HandlerCall& c) {
  if (C_RoundData* rd = combat::find<C_RoundData>(c.buff.be_attacker)) rd->round_type_add("blind_count", 1);
  if (EffectService* e = effects()) e->blind_effect(true);
  return {};
}

// The overlay goes with the last application of the last blinding buff: two treasures that
// blind share the one overlay, so each source's removal asks whether another still holds.
HandlerResult remove_blind_effect(C_RoleAttr&, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (b.r_layer_count != 0) return {};
  b.layer_count = 0;
  if (const C_Buff* store = combat::find<C_Buff>(b.be_attacker)) {
    for (const BuffPtr& other : store->buff_data_list()) {
      if (other.get() != &b && other->down_func == "remove_blind_effect" && other->r_layer_count > 0) return {};
    }
  }
  if (EffectService* e = effects()) e->blind_effect(false);
  return {};
}

HandlerResult set_cream_effect(C_RoleAttr&, const HandlerCall&) {
  EffectService* e = effects();
  if (CreamEffect* cream = e ? e->get_cream_effect() : nullptr) cream->set_cream_time(2.0);
  return {};
}

HandlerResult set_room_size(C_RoleAttr& self, const HandlerCall&) {
  const double rate = self.get_attr(Attr::room_size_rate);
  if (rate == 1.0) return {};
  if (EventBus* bus = combat::bus()) bus->room_scale_changed.emit(rate);
  return {};
}

// --- size of the hero

HandlerResult set_role_scale(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "set_role_scale", {"scale"})) return {};
  BuffData& b = c.buff;
  if (b.max_layer != 0 && b.layer_count > b.max_layer) return {};
  b.temp_name = "scale";
  b.temp_value += real_of(c.args, "scale");
  if (auto* p = dynamic_cast<Player*>(combat::node_of(b.be_attacker))) p->role_scale = 1.0 + b.temp_value;
  return {};
}

HandlerResult clear_role_scale(C_RoleAttr&, const HandlerCall& c) {
  BuffData& b = c.buff;
  // The application removed was one beyond the cap, which grew nothing.
  if (b.max_layer != 0 && b.r_layer_count >= b.max_layer) return {};
  if (!b.temp_name.empty() && b.layer_count > 0) {
    const double share = b.temp_value / b.layer_count;
    if (auto* p = dynamic_cast<Player*>(combat::node_of(b.be_attacker))) p->role_scale -= share;
    b.temp_value -= share;
  }
  b.layer_count -= 1;
  return {};
}

// --- locks

HandlerResult lock_max_attr(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "lock_max_attr", {"attrName"})) return {};
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(c.buff.be_attacker);
  if (!s || !rd || s->challenge().battle_status) return {};
  // The saved ceiling came back with the run counters; re-wearing must not move it.
  if (skill::rewearing_on_resume()) return {};
  const std::string name = text_of(c.args, "attrName");
  const auto a = attr_from_name(name);
  if (!a) return {};
  Json caps = rd->get_type_v("lock_attr_max_dic");
  if (!caps.is_object()) caps = Json::object();
  caps[name] = self.attr.get(*a);
  rd->set_type_v("lock_attr_max_dic", std::move(caps));
  return {};
}

HandlerResult lock_min_attr(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "lock_min_attr", {"attrName", "v"})) return {};
  const auto a = attr_from_name(view_of(c.args, "attrName"));
  if (!a) return {};
  const double floor = real_of(c.args, "v");
  auto it = std::find_if(self.lock_attr_min_dic.begin(), self.lock_attr_min_dic.end(),
                         [&](const auto& e) { return e.first == *a; });
  if (it != self.lock_attr_min_dic.end()) {
    it->second = floor;
  } else {
    self.lock_attr_min_dic.emplace_back(*a, floor);
  }
  if (self.attr.get(*a) < floor) self.attr.set(*a, floor);
  return {};
}

// --- attribute grants

HandlerResult add_random_attr(C_RoleAttr&, const HandlerCall& c) {
  const eng::EntityId host = c.buff.be_attacker;
  const C_RoundData* rd = combat::find<C_RoundData>(host);
  Services* s = services_if_any();
  if (!rd || !s) return {};
  for (const std::string& id : lv_up_list(rd->get_level(), host, c.buff.layer_count)) {
    s->data_service().add_attr(id);
    const Row* row = s->setting().choose_attr.row(id);
    if (auto pick = row ? parse_upgrade_attr(*row) : std::nullopt) {
      s->event_bus().emit_took_buff("夫人的内衣：" + pick->title + "+" + pick->desc);
    }
  }
  return {};
}

// Switches between the two grants by the hit points: the earlier grant is taken back first,
// so repeated firings never pile up.
HandlerResult choose_one_attr(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "choose_one_attr",
                {"attrNameFull", "attrValueFull", "attrNameNoFull", "attrValueNoFull", "fire_type"})) {
    return {};
  }
  BuffData& b = c.buff;
  auto add = [&self](const std::string& n, double v) { return self.add_name_attr(n, v); };
  ledger::take_back_all(b, add);
  const std::int64_t type = int_of(c.args, "fire_type", -1);
  if (type != 0 && type != 1) return {};
  const std::string name = text_of(c.args, type == 1 ? "attrNameFull" : "attrNameNoFull");
  const double value = real_of(c.args, type == 1 ? "attrValueFull" : "attrValueNoFull");
  const int layers = b.max_layer != 0 && b.layer_count > b.max_layer ? b.max_layer : b.layer_count;
  b.temp_name = name;
  b.temp_value = add(name, value * layers);
  return {};
}

// --- table edits

// Moves the weights of the listed rarities of one weight list onto rarity 2 (index 1).
void move_to_rarity_two(Json& list, const std::vector<std::int64_t>& rarities) {
  if (!list.is_array() || list.size() < 2) return;
  for (std::int64_t r : rarities) {
    if (r < 1 || static_cast<size_t>(r) > list.size()) continue;
    Json& from = list[static_cast<size_t>(r - 1)];
    Json& to = list[1];
    if (to.is_number_integer() && from.is_number_integer()) {
      to = to.get<std::int64_t>() + from.get<std::int64_t>();
    } else {
      to = as_real(to) + as_real(from);
    }
    from = 0;
  }
}

Setting* run_setting() {
  Services* s = services_if_any();
  return s ? &s->setting() : nullptr;
}

HandlerResult clear_rarity_lv_attr(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "clear_rarity_lv_attr", {"rarity_list"})) return {};
  Setting* setting = run_setting();
  if (!setting) return {};
  setting->edit_run_tables([rarities = ints_of(c.args, "rarity_list")](Setting& s) {
    for (auto& [key, row] : s.level_pool.data) {
      if (!row || !row->is_object()) continue;
      for (const char* column : {"w_list", "lucky_w_list"}) {
        if (auto it = row->find(column); it != row->end()) move_to_rarity_two(*it, rarities);
      }
    }
  });
  return {};
}

HandlerResult reduce_reward_diff(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "reduce_reward_diff", {"rate"})) return {};
  Setting* setting = run_setting();
  if (!setting) return {};
  // Each call multiplies again; records of those rows share the rewritten arguments.
  setting->edit_run_tables([rate = real_of(c.args, "rate")](Setting& s) {
    for (auto& [key, row] : s.buff.data) {
      if (!row || text_of(*row, "buff_type") != "reward" || text_of(*row, "up_func") != "set_attr") continue;
      auto args = row->find("up_func_args");
      if (args == row->end() || !args->is_object()) continue;
      if (auto v = args->find("attrValue"); v != args->end() && v->is_number()) *v = as_real(*v) * rate;
    }
  });
  return {};
}

}  // namespace

void register_rule_handlers(HandlerRegistry& reg) {
  reg.add_role("add_count", add_count);
  reg.add_role("calc_cost_rate", calc_cost_rate);
  reg.add_role("damage_attr_check", damage_attr_check);
  reg.add_role("one_room_target_buff", one_room_target_buff);
  reg.add_role("stage_money_add", stage_money_add);
  reg.add_role("set_blind_effect", set_blind_effect);
  reg.add_role("remove_blind_effect", remove_blind_effect);
  reg.add_role("set_cream_effect", set_cream_effect);
  reg.add_role("set_room_size", set_room_size);
  reg.add_role("set_role_scale", set_role_scale);
  reg.add_role("clear_role_scale", clear_role_scale);
  reg.add_role("lock_max_attr", lock_max_attr);
  reg.add_role("lock_min_attr", lock_min_attr);
  reg.add_role("add_random_attr", add_random_attr);
  reg.add_role("choose_one_attr", choose_one_attr);
  reg.add_role("banana_thief_skill", banana_thief_skill);
  reg.add_role("change_buff_attr_func", change_buff_attr_func);
  reg.add_role("clear_rarity_lv_attr", clear_rarity_lv_attr);
  reg.add_role("reduce_reward_diff", reduce_reward_diff);
}

}  // namespace kel
