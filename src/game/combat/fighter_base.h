// The fighter node base of the hero and of every monster, and the contract every owner of
// a hurtbox meets (VictimNode). A fighter is a physics character body whose entity holds
// its components; other objects refer to it by entity id only. Its components are looked
// up on use, so a torn-down fighter answers "nothing" instead of handing out freed records.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/damage_event.h"

namespace kel {

class C_Buff;

// Ended once by `_destroy` (stage passes and run resets call it on what is left).
class Destroyable {
 public:
  virtual ~Destroyable() = default;
  virtual void _destroy() = 0;
};

// What a hurtbox needs of its owner node.
class VictimNode {
 public:
  virtual ~VictimNode() = default;
  virtual eng::EntityId victim_entity_id() const = 0;
  // The attribute set while the entity lives.
  virtual C_RoleAttr* c_role_attr() const = 0;
  // Monsters expose their buff store; the hero and the shield machine expose none, and
  // player-side hits on them are not resolved. The store is the entity's own, the same for
  // as long as the entity lives (a hurtbox remembers it).
  virtual C_Buff* c_buff() const { return nullptr; }
  virtual bool victim_destroyed() const = 0;
  virtual eng::Vec2 victim_aim_position() const = 0;
  virtual void take_damage(const DamageEvent& event, bool hurt_reset = true) {}
  // Only fighters that can be pushed do anything here.
  virtual void set_knockback(eng::Vec2 direction, double distance) {}
  // A one-frame pull (the black hole's); only monsters move for it.
  virtual void set_acc(eng::Vec2 direction, double strength) {}
  virtual void effect_hit_effect(const std::string& damage_type, eng::Vec2 position, double rotation) {}
  // Milliseconds since start-up of the last accepted hit (read for the hero's re-hit guard).
  int64_t hurt_time = -1'000'000;
};

class FighterBase : public eng::CharacterBody2D, public eng::EntityNode, public VictimNode, public Destroyable {
 public:
  explicit FighterBase(std::string name = {});
  ~FighterBase() override;

  int speed = 0;
  bool is_destroyed = false;
  eng::Vec2 aim_position;

 private:
  // Read with is_destroyed and aim_position on every physics frame of every fighter (the
  // aim point follows the marker), so declared beside them, on the same cache line. Found
  // once, looked for again when a child enters (scenes add the marker after the body).
  eng::NodeRef<eng::Node2D> aim_marker_;
  bool marker_searched_ = false;

 public:
  eng::Signal<eng::Node*> died;
  eng::Signal<DamageEvent> took_damage;

  eng::Vec2 direction;
  eng::EntityId entity_id = eng::kNoEntity;
  RoleState state = RoleState::Idle;
  // Monsters: their melee damage, which their boxes fall back on once their entity is gone.
  double damage_value = 0.0;

  // --- hooks (the base does nothing)
  virtual void physics_process(double delta) {}
  virtual void set_direction(eng::Vec2 dir) {}
  virtual eng::Vec2 get_movement() const { return {}; }
  // Plays out and frees the node; the registry calls it at teardown.
  void destroy() override {}
  void take_damage(const DamageEvent& event, bool hurt_reset = true) override {}
  // Ends the fighter once: destroyed flag, physics off, entity torn down, then `died`.
  void _destroy() override;

  // --- victim contract
  eng::EntityId victim_entity_id() const override { return entity_id; }
  C_RoleAttr* c_role_attr() const override;
  bool victim_destroyed() const override { return is_destroyed; }
  eng::Vec2 victim_aim_position() const override { return aim_position; }

  void _physics_process(double delta) final;

 protected:
  // The aim marker's global position (the node's own without one).
  eng::Vec2 marker_position();

 private:
  // The attribute set as found on the entity of that id (hits ask on every hit); good while
  // that entity exists, since a living entity never loses a component.
  mutable eng::EntityId attr_of_ = eng::kNoEntity;
  mutable C_RoleAttr* attr_ = nullptr;
};

}  // namespace kel
