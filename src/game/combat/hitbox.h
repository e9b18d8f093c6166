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
class C_Buff;
class C_RoleAttr;
class C_Weapon;

// What a box deals and whose hit it is, handed whole to `Hitbox::setup`. Every field has
// the default of a plain box: no attacker, a weapon-kind hit at the full rate that pushes
// as far as the attacker's knockback says.
struct HitDesc {
  eng::EntityId fighter_entity_id = eng::kNoEntity;  // the attacker, whose attributes the hit reads
  // The attacker's attribute the damage starts from ("melee_damage", ...), or "money" (the
  // attacker's gold) or "hp_over_add" (`damage_value`). A weapon hit starts from the weapon.
  std::string damage_type{};
  eng::EntityId weapon_entity_id = eng::kNoEntity;  // the weapon behind the hit, if any
  eng::EntityId bullet_entity_id = eng::kNoEntity;  // the projectile behind the hit, told of each hit
  DamageEventType damage_event_type = DamageEventType::WEAPON_DAMAGE;
  double damage_const_rate = 1.0;            // factor on the value (a heal shot: share of max hp)
  int const_prob_rate = 100;                 // a buff host's chance in percent to cast its buffs
  double knockback_rate = 1.0;               // factor on the push; 0 pushes nothing
  std::vector<eng::EntityId> exclude_ids{};  // fighters it never hits
  std::vector<std::string> buffs{};          // what a buff host casts on the fighters it meets
  double damage_value = 0.0;                 // preset damage of monster skills, hazards, "hp_over_add"
  bool must_hit = false;                     // a weapon hit never misses
  bool must_not_crit = false;                // a weapon hit never crits
  bool must_not_steal = false;               // no life steal from its weapon hits
};

// Which hurtboxes a box reaches: `player` boxes (the hero's weapons, skills and followers,
// and the healer monsters' heal shots) reach monsters; `enemy` boxes reach the hero.
enum class HitSide { player, enemy };

class Hitbox : public eng::Area2D {
 public:
  // Boxes join "DamageBox" unless told otherwise; they sit on the hitbox layer of their side
  // and watch nothing themselves.
  explicit Hitbox(std::string name = "Hitbox", HitSide side = HitSide::player, bool damage_box = true);

  // What it deals from now on, all of it (fields the description leaves out take their defaults).
  void setup(HitDesc desc);
  void set_side(HitSide side);
  HitSide side() const { return side_; }

  // What it deals; read by the hit resolution.
  HitDesc desc;

  // Switches the collision shape at the end of the current physics step (before the box is
  // ready: once it is). Off and on again in one frame makes every hurtbox it overlaps meet
  // it afresh.
  bool disabled() const { return disabled_; }
  void set_disabled(bool d);

  // Called by the hurtbox with the resolved event or a touch.
  void hit(const DamageEvent& data);

  eng::Signal<DamageEvent> hit_target;
  eng::Signal<> kill_target;  // nothing emits it

  // The components of the attacker and weapon entities that the last hit found, kept for
  // the next one by the hit resolution (a box hits again and again for the same pair).
  // Each is good while its entity, named by id, still exists: ids are never reused and a
  // living entity never loses a component. Absent ones are looked up again each time.
  template <class T>
  struct Found {
    eng::EntityId id = eng::kNoEntity;
    T* component = nullptr;
    const C_Buff* buffs = nullptr;
  };
  Found<C_RoleAttr> found_attacker;
  Found<const C_Weapon> found_weapon;

  void _ready() override;

 private:
  void apply_disabled();
  bool disabled_ = false;
  HitSide side_ = HitSide::player;
};

}  // namespace kel
