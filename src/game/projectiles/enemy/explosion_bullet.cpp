#include "game/projectiles/enemy/explosion_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/explosion.h"
#include "game/combat/hitbox.h"

namespace kel {

ExplosionBullet::ExplosionBullet() : EnemyRangeBase("ExplosionBullet") {
  add_parts(ShotSprite::Shape::orb, eng::Color::hex(0xff4a2a), 18);
  sprite_->radius = 16;
}

void ExplosionBullet::_ready() {
  EnemyRangeBase::_ready();
  if (!hitbox_) return;
  hitbox_->desc.damage_value = 0.0;
  // Any contact ends it, a dodged one included (the hit rule alone would let it fly on).
  hitbox_->hit_target.connect(this, [this](const DamageEvent& e) { hit_target(e); });
}

bool ExplosionBullet::end_effect() {
  auto blast = std::make_unique<Explosion>();
  blast->setup(_actor.get(), global_position());
  blast->damage_type = DamageEventType::ENEMY_SKILL_DAMAGE;
  blast->damage_value = damage_value;
  add_to_layer_deferred(std::move(blast));
  return true;
}

}  // namespace kel
