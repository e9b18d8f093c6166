// The skills that a weapon row's own buffs spawn: the katana's extra slash on every few
// attacks of that katana.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/handlers/handler_families.h"
#include "game/projectiles/melee_bullet.h"
#include "game/projectiles/strike_node.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

// The slash lands above and to the right of the enemy it picked, and is drawn larger.
constexpr eng::Vec2 kSlashOffset{100, -80};
constexpr eng::Vec2 kSlashScale{1.5, 1.5};

// The aim point of a random live member of "ENEMY", or nothing.
std::optional<eng::Vec2> random_enemy_aim(eng::Node& anchor) {
  eng::SceneTree* t = anchor.tree();
  if (!t) return std::nullopt;
  std::vector<VictimNode*> live;
  for (eng::Node* n : t->get_nodes_in_group("ENEMY")) {
    VictimNode* v = combat::victim_of(n);
    if (v && !v->victim_destroyed()) live.push_back(v);
  }
  if (live.empty()) return std::nullopt;
  const auto i = static_cast<size_t>(eng::global_rng().randi_range(0, static_cast<int64_t>(live.size()) - 1));
  return live[i]->victim_aim_position();
}

// Every `cd` attacks of its katana (the fire cycle writes the katana's id into `w_e_id`):
// an extension slash on a random enemy, which then counts as one more attack of that
// katana for every attack counter.
HandlerResult more_katana(C_RoleAttr& self, const HandlerCall& c) {
  if (!(BattleUtil::draw_int_0_100() < c.buff.prob)) return {};
  const eng::EntityId host = self.entity_id();
  eng::Node* host_node = combat::node_of(host);
  eng::Node* layer = combat::effect_layer();
  if (!host_node || !layer) return {};
  const std::optional<eng::Vec2> aim = random_enemy_aim(*host_node);
  if (!aim) return {};
  std::unique_ptr<KatanaMore> slash = build_katana_more();
  slash->setup(kSlashScale, *aim + kSlashOffset, host, real_of(c.args, "damage_const_rate"),
               text_of(c.args, "damage_type"));
  place_or_end(layer, std::move(slash));
  // A katana sold in the meantime keeps no count; the slash is placed all the same.
  if (C_Weapon* w = combat::find<C_Weapon>(static_cast<eng::EntityId>(int_of(c.args, "w_e_id")))) {
    w->atk_counter += 1;
  }
  return {};
}

}  // namespace

void register_weapon_skill_handlers(HandlerRegistry& reg) { reg.add_role("more_katana", more_katana); }

}  // namespace kel
