/*
 * Moves a bullet that has an entity of its own. setup builds the C_Bullet record, _ready arms the
 * hitbox from it, and each physics step moves the node and spends its range. A hit or a spent
 * range ends it through _destroy, and the destroyed flag keeps later hits and steps from acting.
 */
#include "game/projectiles/enemy/enemy_entity_bullet.h"

#include "engine/physics/collision_object_2d.h"

namespace kel {

namespace {
constexpr double kHitRadius = 12.0;
}

EnemyEntityBullet::EnemyEntityBullet(std::string name, double s, ShotSprite::Shape shape, eng::Color color,
                                     HitSide side)
    : StrikeNode(std::move(name)), speed(s) {
  sprite_ = make_child<ShotSprite>("Sprite", shape, color);
  add_hitbox(eng::CircleShape2D{kHitRadius});
  hitbox_->set_side(side);
  hitbox_->set_continuous(true);
}

void EnemyEntityBullet::setup(eng::Vec2 dir, eng::EntityId from_attr_id, eng::EntityId weapon_attr_id,
                              const std::string& damage_type, eng::Vec2 pos, double dist) {
  direction = dir;
  set_global_position(pos);
  distance = dist;
  make_entity(std::make_unique<C_Bullet>(speed, direction, from_attr_id, weapon_attr_id, distance, damage_type, 0));
}

void EnemyEntityBullet::_ready() {
  if (sprite_) sprite_->set_rotation(direction.angle());
  setup_hitbox_from_record(event_type_);
  // Written after the record has filled the hitbox, so the kind's own rate is the one that stays.
  hitbox_->desc.damage_const_rate = damage_const_rate_;
  hitbox_->hit_target.connect(this, [this](const DamageEvent& e) { _on_hitbox_hit_target(e); });
}

void EnemyEntityBullet::hit_target(const DamageEvent& event) {
  // When several hits arrive together, only the first has an effect.
  if (destroyed) return;
  hit_effect(event);
  _destroy();
}

void EnemyEntityBullet::_physics_process(double delta) {
  if (destroyed) return;
  const double step = speed * delta;
  translate(direction * step);
  distance -= step;
  // Exactly 0 still flies: a range of 10 with steps of 5 reaches 0 after two steps and ends on the
  // third, 15 px out.
  if (distance < 0) _destroy();
}

}  // namespace kel
