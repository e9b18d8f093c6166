/*
 * Keeps the attacker, weapon and damage type on the node itself, so that the hitbox can be filled
 * from them again whenever needed.
 */
#include "game/projectiles/yoyo_bullet.h"

#include "game/combat/hitbox.h"
#include "game/projectiles/projectile.h"
#include "game/view/placeholders.h"

namespace kel {

YoyoBullet::YoyoBullet() : StrikeNode("YoyoBullet") {
  auto* look = make_child<ShotSprite>("Sprite", ShotSprite::Shape::yoyo, eng::Color::hex(0xe04b5a));
  // Drawn smaller than it hits: 34 * 0.8 = 27.2.
  look->radius = kRadius * 0.8;
  // Off from the start: switched off once in the tree it would strike for a frame first.
  add_hitbox(eng::CircleShape2D{kRadius})->set_disabled(true);
}

void YoyoBullet::setup(eng::EntityId from, eng::EntityId weapon, const std::string& type) {
  from_attr_id = from;
  weapon_attr_id = weapon;
  damage_type = type;
  // A repeated call keeps the entity and only changes the three values; a hitbox already filled
  // takes them at the next set_hitbox.
  if (entity_id == eng::kNoEntity) {
    make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, from, weapon, 0.0, type, 0));
  }
}

void YoyoBullet::set_hitbox() {
  if (!hitbox_) return;
  hitbox_->setup({.fighter_entity_id = from_attr_id,
                  .damage_type = damage_type,
                  .weapon_entity_id = weapon_attr_id,
                  .bullet_entity_id = entity_id});
}

void YoyoBullet::set_disabled(bool v) {
  if (hitbox_) hitbox_->set_disabled(v);
}

// Without a hitbox it counts as off, as it cannot strike.
bool YoyoBullet::disabled() const { return !hitbox_ || hitbox_->disabled(); }

void YoyoBullet::_ready() { set_hitbox(); }

void YoyoBullet::hit_target(const DamageEvent& event) { show_hit_effect(event, damage_type, kNoRotation); }

std::unique_ptr<YoyoBullet> build_yoyo_bullet() { return std::make_unique<YoyoBullet>(); }

}  // namespace kel
