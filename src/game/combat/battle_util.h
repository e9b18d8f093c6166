// Damage resolution: turns one overlap of a hitbox and a hurtbox into its consequences
// (hit roll, the buffs of attacker, weapon and victim, crit, armour, shield, kill,
// lifesteal, push). Stateless: `damage` for hits of the player's side, `enemy_damage` for
// monster and hazard hits, `heal_target` for heal shots, and the buff cast of buff areas.
// Every resolution returns nothing, and changes nothing, when an entity it needs is gone,
// the battle is off, or the victim is excluded or destroyed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/ecs/component.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/damage_event.h"

namespace eng {
class Entity;
class Node;
}

namespace kel {

class C_RoleAttr;
class Hitbox;
class VictimNode;

namespace detail {
// The draws that tests script, and the next one to hand out.
struct ScriptedDraws {
  std::vector<double> values;
  size_t next = 0;
};
}  // namespace detail

// The victim as the hurtbox hands it over.
struct BattleFighter {
  eng::EntityId entity_id = eng::kNoEntity;
  C_RoleAttr* attr = nullptr;
  VictimNode* node = nullptr;
  eng::Node* as_node = nullptr;
  // The store the node exposed for this entity when last asked (null: the node is asked).
  C_Buff* exposed_buffs = nullptr;
};

class BattleUtil {
 public:
  static constexpr int MAX_PROB_RATE = 100;
  static constexpr int MAX_CRIT_DAM_RATE = 100;
  static constexpr double DEF_CONST = 15.0;
  enum class PoolType { TIME = 0, KEEP = 1 };

  static std::optional<DamageEvent> damage(Hitbox& hitbox, const BattleFighter& victim, bool must_hit = false,
                                           bool must_not_crit = false);
  static std::optional<DamageEvent> enemy_damage(Hitbox& hitbox, eng::EntityId victim_id);
  static std::optional<DamageEvent> heal_target(double rate, eng::EntityId victim_id);

  static std::vector<BuffPtr> find_type_buff(const std::vector<BuffPtr>& list, std::string_view buff_type,
                                             std::string_view target_type, const C_Weapon* weapon = nullptr) {
    return kel::find_type_buff(list, buff_type, target_type, weapon);
  }
  static bool filter_damage_buff_weapon_type(const C_Weapon* weapon, std::string_view t) {
    return kel::filter_damage_buff_weapon_type(weapon, t);
  }

  // Casts buff ids on a victim: each record adjusted by the caster's "change_buff_attr" "t"
  // buffs, owned by the victim, caster `caster` (0 when none or gone), added with `layers`.
  static void cast_buffs(eng::EntityId caster, eng::EntityId victim, const std::vector<std::string>& buff_ids,
                         int layers = 1);
  // The same for the ids of a list cell of a handler's arguments (texts; other values are
  // skipped), read in place.
  static void cast_buff_list(eng::EntityId caster, eng::EntityId victim, const nlohmann::ordered_json& buff_ids,
                             int layers = 1);
  // The same for ids whose keys the caller keeps (a handler's reading of its arguments).
  static void cast_keyed_buffs(eng::EntityId caster, eng::EntityId victim, const std::vector<KeyedBuffId>& buff_ids,
                               int layers = 1);
  // Both sides of a cast as a handler has just found them, nothing having run since: the
  // caster (0 and null when gone) and the victim with its entity and store.
  struct FoundSides {
    eng::EntityId caster = eng::kNoEntity;
    eng::Entity* caster_entity = nullptr;
    eng::EntityId victim = eng::kNoEntity;
    eng::Entity* victim_entity = nullptr;
    C_Buff* victim_store = nullptr;
  };
  // The same from such a handler: none of them is looked up again before the first id
  // (casts on every hit).
  static void cast_keyed_buffs(const FoundSides& sides, const std::vector<KeyedBuffId>& buff_ids, int layers);
  // The cast of a buff area as an operation of its own: the integer chance first.
  static void host_cast_buff(eng::EntityId attacker, eng::EntityId victim, const std::vector<std::string>& buff_ids,
                             int chance);

  // Chance draws through the global generator: a whole number 0..100 (both ends, so a
  // chance of 100 fails once in 101), or a real one in [0, 100). A chance passes when the
  // draw is strictly below it.
  // Inline: a hit draws three or four times, and most of a draw was its calls.
  [[gnu::always_inline]] static int draw_int_0_100() {
    if (scripted_.next < scripted_.values.size()) return static_cast<int>(scripted_.values[scripted_.next++]);
    return static_cast<int>(eng::global_rng().randi_range(0, 100));
  }
  [[gnu::always_inline]] static double draw_real_0_100() {
    if (scripted_.next < scripted_.values.size()) return scripted_.values[scripted_.next++];
    // The generator's real in [0, 100): 0 + 100 r is 100 r to the bit.
    return 100.0 * eng::global_rng().randf();
  }
  // Tests script the next draws (each draw takes the front value); empty: the generator.
  static void script_draws(std::vector<double> values) { scripted_ = {std::move(values), 0}; }
  static size_t scripted_draws_left() { return scripted_.values.size() - scripted_.next; }

 private:
  static inline detail::ScriptedDraws scripted_;
};

}  // namespace kel
