/*
 * Gives skill handlers their targets, chance gates and argument checks. live_enemies reaches the
 * group through the effect layer's scene tree and feeds both pickers, so without a layer or a tree
 * there is simply no target. The cooldown gates write to the record they test: a pass spends the
 * clock, so asking twice differs from asking once. count_extension runs other buffs' fire handlers
 * and sums what they answer.
 */
#include "game/handlers/skill_support.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/services.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

namespace kel::skill {

std::vector<eng::Node*> live_enemies() {
  std::vector<eng::Node*> out;
  eng::Node2D* layer = combat::effect_layer();
  eng::SceneTree* t = layer ? layer->tree() : nullptr;
  if (!t) return out;
  for (eng::Node* n : t->get_nodes_in_group("ENEMY")) {
    VictimNode* v = combat::victim_of(n);
    if (v && !v->victim_destroyed()) out.push_back(n);
  }
  return out;
}

void shuffle(std::vector<eng::Node*>& nodes) {
  // Also keeps size() - 1 from wrapping round on an empty list, because size_t has no negative
  // values.
  if (nodes.size() < 2) return;
  eng::Rng& rng = eng::global_rng();
  for (size_t i = nodes.size() - 1; i > 0; --i) {
    std::swap(nodes[i], nodes[static_cast<size_t>(rng.randi_range(0, static_cast<std::int64_t>(i)))]);
  }
}

eng::Node* random_live_enemy() {
  std::vector<eng::Node*> list = live_enemies();
  shuffle(list);
  if (list.empty()) return nullptr;
  VictimNode* v = combat::victim_of(list.front());
  // One pick decides: when the front enemy has no entity the result is null, with no second try
  // among the others.
  return v && v->victim_entity_id() != eng::kNoEntity ? list.front() : nullptr;
}

eng::Node* nearest_live_enemy() {
  eng::Node2D* hero = node2d(combat::player_id());
  if (!hero) return nullptr;
  const eng::Vec2 from = hero->global_position();
  eng::Node* best = nullptr;
  double best_d = 0;
  for (eng::Node* n : live_enemies()) {
    const double d = from.distance_to(aim_point(n));
    // The strict comparison keeps the earlier enemy when two are equally near.
    if (!best || d < best_d) {
      best = n;
      best_d = d;
    }
  }
  return best;
}

eng::Node2D* node2d(eng::EntityId id) { return combat::node2d_of(combat::node_of(id)); }

eng::Vec2 aim_point(eng::Node* node) {
  if (VictimNode* v = combat::victim_of(node)) return v->victim_aim_position();
  eng::Node2D* n = combat::node2d_of(node);
  return n ? n->global_position() : eng::Vec2{};
}

bool luck_chance(const C_RoleAttr& receiver, const nlohmann::ordered_json& args) {
  // With an attribute of 50, const_rate 0.2 and const_prob_rate 5 the threshold is 50 x 0.2 + 5 =
  // 15: a draw of 14.9 passes, 15 does not.
  const double threshold =
      receiver.get_attr(view_of(args, "base_attr")) * real_of(args, "const_rate") + real_of(args, "const_prob_rate");
  return BattleUtil::draw_real_0_100() < threshold;
}

bool is_prob(const BuffData& record) { return BattleUtil::draw_int_0_100() < record.prob; }

bool is_inner_cd(BuffData& record) {
  // The clock is tested first, so no random number is drawn before it reaches cd; a sum equal to
  // cd is enough.
  if (record.sum < record.cd || !is_prob(record)) return false;
  record.sum = 0;
  return true;
}

bool inner_cd_cond(BuffData& record) {
  if (record.inner_cd == 0) return true;
  // Strictly greater, unlike is_inner_cd: with an inner_cd of 2, a time of exactly 2 still blocks.
  if (!(record.inner_time_sum > record.inner_cd)) return false;
  record.inner_time_sum = 0.0;
  return true;
}

double count_extension(const BuffData& record, std::string_view count_type) {
  C_Buff* store = combat::find<C_Buff>(record.be_attacker);
  C_RoleAttr* host = combat::find<C_RoleAttr>(record.be_attacker);
  if (!store || !host) return 0;
  double total = 0;
  for (const BuffPtr& r : find_type_buff(store->buff_data_list(), count_type, "")) {
    HandlerResult res = buff_handlers().call_role(r->fire_func, r->fire_handler, *host, r->fire_func_args(), *r, 4,
                                                  record.attacker, record.be_attacker);
    // An answer that is not a double adds nothing.
    if (const double* d = std::get_if<double>(&res)) total += *d;
  }
  return total;
}

bool has_args(const HandlerCall& c, std::string_view handler, std::span<const std::string_view> keys) {
  for (std::string_view k : keys) {
    if (cell_of(c.args, k)) continue;
    static std::set<std::string> told;
    // The key leaves out the argument name, so a row that lacks two arguments is reported for the
    // first one found missing.
    if (told.insert(eng::cat(handler, '/', c.buff.buff_id)).second) {
      eng::log_error(
          eng::cat("buff ", c.buff.buff_id, ": ", handler, " needs the argument '", k, "'; the row does nothing"));
    }
    return false;
  }
  return true;
}

bool rewearing_on_resume() {
  Services* s = services_if_any();
  DataService* data = s ? s->data_service_if_any() : nullptr;
  return data && data->rewearing_items();
}

}  // namespace kel::skill
