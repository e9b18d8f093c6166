#include "game/projectiles/snake_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

SnakeBullet::SnakeBullet() : Projectile("SnakeBullet") { speed = kSpeed; }

void SnakeBullet::setup(eng::Vec2 dir, eng::EntityId from, eng::EntityId weapon, const std::string& damage_type,
                        eng::Vec2 pos, double budget) {
  setup_base(dir, pos, budget);
  make_entity(std::make_unique<C_Bullet>(kSpeed, dir, from, weapon, budget, damage_type, 0));
}

void SnakeBullet::_ready() {
  Projectile::_ready();
  if (!hitbox_) return;
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->damage_const_rate = damage_const_rate;
  hitbox_->must_not_crit = true;
  hitbox_->must_not_steal = true;
}

void SnakeBullet::hit_target(const DamageEvent& event) {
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
