/*
 * Runs one reusable cloud on two clocks that add up the same physics steps. The phase clock goes
 * back to 0 with each attack and decides when the cloud hides; the tick clock runs on through
 * attacks and idling and decides when the hitbox hits again. setup makes the entity once and
 * refreshes the hitbox on later calls.
 */
#include "game/projectiles/spray_bullet.h"

#include "game/combat/hitbox.h"
#include "game/projectiles/projectile.h"
#include "game/view/weapon_looks.h"

namespace kel {

namespace {
// A cone-ish box from just in front of the nozzle out to the reach.
constexpr double kWidth = 150.0;
}  // namespace

SprayBullet::SprayBullet() : StrikeNode("SprayBullet") {
  // The spray's art points along −x: so does its cloud.
  auto* look = make_child<StrikeLook>(StrikeLook::Kind::cloud, eng::Vec2{kReach, kWidth});
  look->set_rotation(eng::kPi);
  // Centred half the reach out, at x = -150, so the 300 long box runs from -300 to 0.
  add_hitbox(eng::RectangleShape2D{{kReach, kWidth}}, {-kReach / 2, 0});
}

void SprayBullet::setup(eng::Vec2 dir, double alive, eng::EntityId from, eng::EntityId weapon,
                        const std::string& damage_type, double tick, double b_scale, eng::Vec2 offset) {
  direction = dir;
  alive_time = alive;
  effect_cd = tick;
  set_position(offset);
  set_scale({b_scale, b_scale});
  destroyed = false;
  if (entity_id == eng::kNoEntity) {
    make_entity(std::make_unique<C_Bullet>(0.0, dir, from, weapon, 0.0, damage_type, 0));
  }
  if (hitbox_) {
    hitbox_->setup({.fighter_entity_id = from,
                    .damage_type = damage_type,
                    .weapon_entity_id = weapon,
                    .bullet_entity_id = entity_id});
  }
}

void SprayBullet::atk() {
  show();
  delta_sum_ = 0;
  if (hitbox_) hitbox_->set_disabled(false);
}

void SprayBullet::no_atk() {
  if (active()) return;
  hide();
  if (hitbox_ && !hitbox_->disabled()) hitbox_->set_disabled(true);
}

void SprayBullet::_physics_process(double delta) {
  if (destroyed) return;
  const eng::Nanos d = eng::to_nanos(delta);
  delta_sum_ += d;
  no_atk();
  effect_sum_ += d;
  const eng::Nanos tick = eng::to_nanos(effect_cd);
  if (effect_sum_ > tick) {
    // Keeps the remainder: with a 0.2 s tick, a sum of 0.21 s leaves 0.01 s for the next one.
    effect_sum_ -= tick;
    // rearm_hitbox leaves the box on, so an idle cloud must skip it; its tick is used up all the
    // same.
    if (active()) rearm_hitbox();
  }
}

void SprayBullet::_destroy() {
  hide();
  delta_sum_ = 0;
  effect_sum_ = 0;
  StrikeNode::_destroy();
}

void SprayBullet::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, kNoRotation);
}

std::unique_ptr<SprayBullet> build_spray_bullet() { return std::make_unique<SprayBullet>(); }

}  // namespace kel
