// The weapon fire cycle. Weapons never decide when to attack: one registry system visits
// every weapon entity each frame and, on its own 0.098 s tick, keeps the weapon's search
// radius in step with its range, asks the weapon node for a target, turns the weapon
// toward it and, once the attack interval (shortened by attack speed) has passed, calls
// the attack, counts it and fires the weapon's per-attack buffs.
//
// The fire state of a weapon lives in its own component, C_WeaponFire, next to the
// weapon's attribute record C_Weapon; the weapon's set-up files both. Timers are integer
// nanoseconds so that an interval is met on the same tick in every run.
//
// Also here: the handlers of buffs held by a weapon entity whose effects land on the
// weapon's own attributes (the weapon tiers of suits).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ecs/component.h"

namespace eng {
class Entity;
class EntityRegistry;
class Node;
}  // namespace eng

namespace kel {

class C_Weapon;

// What the cycle asks of a weapon's node, in the order it asks within one tick.
class FireCycleWeapon {
 public:
  virtual ~FireCycleWeapon() = default;
  // The weapon's range moved by more than 20 (always on the first tick).
  virtual void set_range(double v) = 0;
  // Up to `count` enemy nodes to aim at, the first being the target.
  virtual std::vector<eng::Node*> get_nearest_enemies(int count) = 0;
  // Only while the weapon is out of its backswing.
  virtual void look(eng::Vec2 target_pos) = 0;
  virtual void atk(eng::Node* target) = 0;
  // For the shots it fired: up to `count` other enemies in range, in random order, to split
  // toward (none by default).
  virtual std::vector<eng::Node*> get_random_enemies(int count, eng::EntityId exclude_id) { return {}; }
};

class C_WeaponFire final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_WeaponFire";
  // The cycle's tick: 0.098 s.
  static constexpr eng::Nanos kAtkDeltaCd = 98'000'000;
  static constexpr double atk_delta_cd = 0.098;
  // The range is handed to the node only when it moves by more than this.
  static constexpr double kRangeStep = 20.0;

  C_WeaponFire(std::string damage_type, eng::EntityId attr_entity_id)
      : damage_type(std::move(damage_type)), attr_entity_id(attr_entity_id) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  std::string damage_type;                        // handed to the weapon's hitboxes and projectiles
  eng::EntityId attr_entity_id = eng::kNoEntity;  // the owner whose attributes add to the weapon's
  // Enemies inside the weapon's detection area, kept by the weapon node.
  std::vector<eng::NodeRef<eng::Node>> targets;
  // Time since the last attack minus the backswing (negative while in backswing).
  eng::Nanos delta_sum_ns = 0;
  // The range last handed to the node, cut to a whole number.
  int real_distance = 0;
  eng::Nanos atk_delta_sum_ns = 0;

  double delta_sum() const { return eng::to_seconds(delta_sum_ns); }
  double atk_delta_sum() const { return eng::to_seconds(atk_delta_sum_ns); }

  void add_target(eng::Node* n);
  void erase_target(eng::Node* n);
  // The targets that still exist, in the order they entered.
  std::vector<eng::Node*> live_targets() const;
};

// Seconds between two attacks: cd / (100 + owner's and weapon's attack speed) x 100. Attack
// speed penalties can take the divisor to 0 or below, which would make the interval
// infinite or negative (a weapon that never fires, or fires on every tick): the divisor
// never goes below kMinSpeedDivisor, so the slowest a weapon gets is 100 x its cd.
inline constexpr double kMinSpeedDivisor = 1.0;
double fire_interval(double cd, double owner_atk_speed, double weapon_atk_speed);

// The per-entity step of the system (requires C_Weapon, C_WeaponFire and the node).
void weapon_sys_step(eng::Entity& entity, C_Weapon& weapon, C_WeaponFire& fire, double delta);
// Adds the system to a registry at the weapon slot of the combat systems.
void register_weapon_sys(eng::EntityRegistry& registry);

}  // namespace kel
