// Rule handlers: the ones that spawn nothing but answer a count, mark enemies, edit another
// buff's record or rewrite the run's tables. The hero skills stand on them: the extra
// counts of the skills, the gold marks, the reset of the attack count, the level-up rarity
// clearing and the softened bounties.
//
// The two table edits go through the run's table edits of Setting: the hero's skills are
// applied while the hero is built, before the run start creates the tables afresh, and an
// edit made then would be lost with the old tables; recorded, it is made again on the new
// ones, once.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/handlers/handler_families.h"
#include "game/handlers/skill_support.h"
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
  reg.add_role("banana_thief_skill", banana_thief_skill);
  reg.add_role("change_buff_attr_func", change_buff_attr_func);
  reg.add_role("clear_rarity_lv_attr", clear_rarity_lv_attr);
  reg.add_role("reduce_reward_diff", reduce_reward_diff);
}

}  // namespace kel
