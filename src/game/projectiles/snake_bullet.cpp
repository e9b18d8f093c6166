/*
 * Runs a shot from its record to its single hit: setup makes the entity, _ready fills the hitbox
 * from the record, and hit_target flashes and ends the shot.
 */
#include "game/projectiles/snake_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

SnakeBullet::SnakeBullet() : Projectile("SnakeBullet") { speed = kSpeed; }

void SnakeBullet::setup(const ProjectileDesc& desc) {
  setup_base(desc);
  make_entity(std::make_unique<C_Bullet>(speed, direction, desc.shooter, desc.weapon, distance, desc.damage_type, 0));
}

void SnakeBullet::_ready() {
  Projectile::_ready();
  C_Bullet* b = bullet();
  if (!hitbox_ || !b) return;
  HitDesc desc = shot_hit_desc(*b);
  // Set after the base _ready and before desc is handed over, so the hitbox ends up with both
  // bans.
  desc.must_not_crit = true;
  desc.must_not_steal = true;
  hitbox_->setup(std::move(desc));
}

void SnakeBullet::hit_target(const DamageEvent& event) {
  // The flash goes first because it reads the damage type from the record, which _destroy may take
  // away.
  hit_effect(event);
  _destroy();
}

void SnakeBullet::hit_effect(const DamageEvent& event) {
  if (!combat::find_entity(event.target)) return;
  C_Bullet* b = bullet();
  if (VictimNode* v = combat::victim_of(event.target)) {
    v->effect_hit_effect(b ? b->damage_type : event.damage_type, event.pos, kNoRotation);
  }
}

std::unique_ptr<SnakeBullet> build_snake_bullet() {
  auto p = std::make_unique<SnakeBullet>();
  p->add_parts(ShotSprite::Shape::snake, eng::Color::hex(0x55c75a), 14);
  if (ShotSprite* s = p->sprite()) {
    s->length = 34;
    s->radius = 9;
  }
  return p;
}

}  // namespace kel
