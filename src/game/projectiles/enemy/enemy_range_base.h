// Monster projectiles: what monsters, bosses and elite affixes throw at the hero. They own
// no entity: the hitbox names the firing monster as attacker, so the damage follows that
// monster's attributes while it lives and falls back on the hitbox's preset value once it
// is gone. This file is the contract every kind follows (configured by `setup` before it
// enters the tree, armed when ready, moved on the physics step, ended once, freed once);
// one file pair per kind sits beside it, all registered by scene path in
// enemy_projectile_scenes.cpp.
//
// Two ends are kept apart: `_destroy` only disarms (a disarmed shot without an end effect
// flies on harmlessly until it leaves the screen), `destroy` produces the end effect and
// frees the node, and does so the first time any path asks for it. Kinds with an end
// effect call `destroy` from `_destroy`, so every way of ending them produces it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "game/combat/combat_context.h"
#include "game/projectiles/projectile.h"

namespace kel {

class FighterBase;

// The hit rule of monster shots: a hit effect on the target, then the end.
class EnemyProjectile : public Projectile {
 public:
  using Projectile::Projectile;
  void hit_target(const DamageEvent& event) override;
};

class EnemyRangeBase : public EnemyProjectile {
 public:
  // How far past the room's edge a shot counts as off the screen.
  static constexpr double kScreenMargin = 150.0;

  explicit EnemyRangeBase(std::string name = "EnemyProjectile");

  // The fields a physics step reads come first, on the line of the base's speed and
  // direction.
  bool destroyed_out_screen = true;     // leaving the screen ends and frees it
  bool destroyed_out_distance = false;  // the range counts down only when set
  bool use_damage_ratio = false;        // `damage_const_rate` goes to the hitbox when armed
  bool destroy_manual = false;          // a hit does not free it (the kind frees itself)

 protected:
  // Set by kinds whose screen exit always ends them (whatever the flag says) or never does.
  enum class ScreenExit : std::uint8_t { by_flag, always, never };
  ScreenExit screen_exit_ = ScreenExit::by_flag;
  // Kinds whose range counts down whatever the flag says.
  bool always_counts_range_ = false;

 private:
  bool freed_ = false;
  bool outside_ = false;

 public:
  double rotat_speed = 0.0;             // rad/s; the node turns with it, hitbox included
  eng::NodeRef<FighterBase> _actor;
  DamageEventType _damage_type = DamageEventType::ENEMY_BODY_DAMAGE;

  // Before the node enters the tree: the firing monster, direction, position, range and
  // kind of hit (none: the kind's own default).
  void setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist,
             std::optional<DamageEventType> damage_type = std::nullopt);
  // The same with the sixth argument of the kinds that take one: the damage rate, copied to
  // the hitbox when armed.
  void setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist, std::optional<DamageEventType> damage_type,
             double damage_rate);
  // The preset damage of the hitbox (what it deals once the actor's entity is gone).
  void set_damage_value(double v);
  FighterBase* actor() const { return _actor.get(); }
  // Whether `destroy` has run (the end effect made, the node queued to be freed).
  bool freed() const { return freed_; }

  // --- the contract's hooks
  virtual void _on_hit_target(const DamageEvent& event);
  void hit_effect(const DamageEvent& event) override;
  void destroy() override;
  void _on_visible_on_screen_notifier_2d_screen_exited();
  static bool vectors_approx_equal(eng::Vec2 a, eng::Vec2 b, double precision);

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  // The event type `setup` gives when it is not told one.
  virtual DamageEventType default_damage_type() const { return DamageEventType::ENEMY_BODY_DAMAGE; }
  // What the kind leaves behind, made once by `destroy`; false when the kind frees itself
  // later (after its blast has played).
  virtual bool end_effect() { return true; }
  // The end of kinds whose every end produces their end effect.
  void disarm_and_end() {
    const bool first = !destroyed;
    EnemyProjectile::_destroy();
    if (first) destroy();
  }
  // Whether the shot is past the screen's edge (the current room grown by the margin).
  bool off_screen() const;
  // The hero node, while it exists.
  static FighterBase* hero();
  // The move of a physics frame: along the direction and turning by the spin.
  void fly(double delta);
};

// Adds what an end effect leaves to the effect layer at the end of the frame (it is made
// while the overlap pass or the tree walk runs); without a layer it is dropped.
template <class T>
T* add_to_layer_deferred(std::unique_ptr<T> node) {
  eng::Node* layer = combat::effect_layer();
  if (!layer || !node) return nullptr;
  T* raw = node.get();
  auto held = std::make_shared<std::unique_ptr<T>>(std::move(node));
  layer->call_deferred([layer, held] { layer->add_child(std::move(*held)); });
  return raw;
}

}  // namespace kel
