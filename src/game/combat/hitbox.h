// The damage-dealing area carried by whatever hits: a projectile, a swing, a skill effect, a
// monster's body, a hazard. It names the attacker, the weapon and the projectile behind the
// hit and the kind of hit; the hurtbox it enters resolves the hit and hands the result back
// through `hit`. It deals damage only while it is in the scene group "DamageBox".
#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "engine/physics/area_2d.h"
#include "game/combat/damage_event.h"

namespace kel {

class BulletNode;

// Which hurtboxes a box reaches: `player` boxes (the hero's weapons, skills and followers,
// and the healer monsters' heal shots) reach monsters; `enemy` boxes reach the hero.
enum class HitSide { player, enemy };

class Hitbox : public eng::Area2D {
 public:
  // Boxes join "DamageBox" unless told otherwise; they sit on the hitbox layer of their side
  // and watch nothing themselves.
  explicit Hitbox(std::string name = "Hitbox", HitSide side = HitSide::player, bool damage_box = true);

  void setup(eng::EntityId fighter_entity_id, std::string damage_type, eng::EntityId weapon_entity_id,
             eng::EntityId bullet_entity_id, DamageEventType damage_event_type);
  void set_side(HitSide side);

  eng::EntityId fighter_entity_id = eng::kNoEntity;
  std::string damage_type;
  eng::EntityId weapon_entity_id = eng::kNoEntity;
  eng::EntityId bullet_entity_id = eng::kNoEntity;
  DamageEventType damage_event_type = DamageEventType::WEAPON_DAMAGE;
  double damage_const_rate = 1.0;
  int const_prob_rate = 100;
  double knockback_rate = 1.0;
  std::vector<eng::EntityId> exclude_ids;
  std::vector<std::string> buffs;
  double damage_value = 0.0;
  bool must_hit = false;
  bool must_not_crit = false;
  bool must_not_steal = false;

  // Switches the collision shape at the end of the current physics step (before the box is
  // ready: once it is). Off and on again in one frame makes every hurtbox it overlaps meet
  // it afresh.
  bool disabled() const { return disabled_; }
  void set_disabled(bool d);

  // Called by the hurtbox with the resolved event or a touch.
  void hit(const DamageEvent& data);

  eng::Signal<DamageEvent> hit_target;
  eng::Signal<> kill_target;  // nothing emits it

  void _ready() override;

 private:
  void apply_disabled();
  bool disabled_ = false;
};

}  // namespace kel
