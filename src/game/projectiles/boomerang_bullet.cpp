/*
 * Flies a shot out and back in two phases split by `is_back`. The way out spends `distance` along
 * a fixed heading; the way back aims anew each frame at the weapon's current position. The weapon
 * is looked up by entity id every frame rather than held by pointer, so its disappearance is
 * noticed.
 */
#include "game/projectiles/boomerang_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

BoomerangBullet::BoomerangBullet() : Projectile("BoomerangBullet") {
  speed = kSpeed;
  direction = {};
}

void BoomerangBullet::setup(const ProjectileDesc& desc) {
  setup_base(desc);
  weapon_attr_id = desc.weapon;
  make_entity(std::make_unique<C_Bullet>(speed, direction, desc.shooter, desc.weapon, distance, desc.damage_type, 0));
}

void BoomerangBullet::_ready() {
  Projectile::_ready();
  if (C_Bullet* b = bullet(); hitbox_ && b) hitbox_->setup(shot_hit_desc(*b));
}

void BoomerangBullet::frame_step(double delta) {
  if (destroyed) return;
  // Sold or merged while it flies: nothing to come back to.
  auto* weapon = combat::node2d_of(combat::node_of(weapon_attr_id));
  if (!weapon) {
    _destroy();
    return;
  }
  if (sprite_) sprite_->rotate(kSpin);
  const double step = delta * speed;
  if (!is_back) {
    distance -= step;
    translate(direction * step);
    // Tested after the move, so the flight out can exceed its budget by up to one step: 25 px at
    // 1/60 s.
    if (distance < 0) is_back = true;
    return;
  }
  const eng::Vec2 home = weapon->global_position();
  // Measured before the move: from 110 px a 25 px step leads to 85 px, and the catch follows on
  // the next frame. Capping the step at `d` stops the shot from flying past the weapon.
  const double d = global_position().distance_to(home);
  direction = global_position().direction_to(home);
  if (C_Bullet* b = bullet()) b->direction = direction;
  translate(direction * std::min(step, d));
  if (d <= kReturnDistance) {
    if (auto* catcher = dynamic_cast<BoomerangCatcher*>(weapon)) catcher->show_back();
    _destroy();
  }
}

void BoomerangBullet::hit_target(const DamageEvent& event) {
  hit_effect(event);
  // A touch that names no victim (a bullet-blocking box) is no damaging hit.
  if (event.target == eng::kNoEntity) return;
  // Set outright, not multiplied, so the third hit is also dealt at 0.25 and not at a quarter of
  // that.
  if (hitbox_) hitbox_->desc.damage_const_rate = kLaterHitRate;
}

void BoomerangBullet::hit_effect(const DamageEvent& event) {
  show_hit_effect(event, event.damage_type, sprite_ ? sprite_->rotation() : direction.angle());
}

std::unique_ptr<BoomerangBullet> build_boomerang_bullet() {
  auto p = std::make_unique<BoomerangBullet>();
  p->add_parts(ShotSprite::Shape::boomerang, eng::Color::hex(0xd9a441), 36);
  if (ShotSprite* s = p->sprite()) s->radius = 26;
  return p;
}

}  // namespace kel
