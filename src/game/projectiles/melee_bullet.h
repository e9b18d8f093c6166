// Melee carriers: a moving hitbox that rides along with whatever holds it (the hand of a
// melee weapon, the melee follower). It travels its distance at its speed in its parent's
// space, ends by age unless told not to, and is never used up by a hit: it shows the hit
// flash on what it struck. `MeleeBulletRod` also takes its damage kind and rate from its
// holder (`set_hitbox_cfg`); the base keeps its fields' defaults unless a caller sets them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/projectiles/effect_node.h"

namespace eng {
class SceneRegistry;
}

namespace kel {

class MeleeBulletBase : public EffectNode {
 public:
  explicit MeleeBulletBase(std::string name = "MeleeBullet");

  double speed = 4000.0;  // px/s
  eng::Vec2 direction{1, 0};
  int distance = 0;  // travel left, whole px
  double alive_time = 0.0;
  eng::Nanos age_ns = 0;  // whole nanoseconds: the end falls on the same frame every run
  double delta_sum() const { return eng::to_seconds(age_ns); }
  bool is_time_destroy = true;
  DamageEventType battle_damage_type = DamageEventType::WEAPON_DAMAGE;
  double damage_const_rate = 1.0;

  // Stores travel and life, scales the node, builds the entity and turns the node to the
  // direction. `pos` is not used: the carrier starts at its parent's origin.
  void setup(eng::Vec2 dir, eng::Vec2 pos, double dist, double alive, eng::EntityId from_attr_id,
             eng::EntityId weapon_attr_id, const std::string& damage_type, double b_scale = 1.0);
  void set_move_cfg(eng::Vec2 dir, double dis, eng::Vec2 offset);
  // Configures the hitbox now, from the record.
  void setup_hitbox();
  using EffectNode::setup_hitbox;

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;
};

class MeleeBulletRod : public MeleeBulletBase {
 public:
  using MeleeBulletBase::MeleeBulletBase;
  // Take effect at the next hitbox configuration.
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_const_rate = rate;
  }
};

// A carrier with its hitbox (a circle of `radius`, centred on the carrier).
std::unique_ptr<MeleeBulletRod> build_melee_bullet_rod(double radius);
std::unique_ptr<MeleeBulletBase> build_melee_bullet_base(double radius);
void register_melee_bullet_scenes(eng::SceneRegistry& registry);

}  // namespace kel
