/*
 * Flies a shot in a straight line and trades it for an area blast at its first contact. `setup`
 * must run first, because `_ready` fills the hitbox from the record built there. From then on each
 * physics step spends distance, and whichever comes first ends the shot: a hit, which queues the
 * blast, or an empty budget, which leaves none.
 */
#include "game/projectiles/poison_baby_bullet.h"

#include "engine/physics/shape_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/bomb.h"

namespace kel {

PoisonBabyBullet::PoisonBabyBullet() : StrikeNode(combat::spawn_name("PoisonBabyBullet")) {
  sprite_ = make_child<ShotSprite>("Sprite", ShotSprite::Shape::disc, eng::Color::hex(0x7bc043));
  sprite_->radius = kHitRadius;
  add_hitbox(eng::CircleShape2D{kHitRadius});
  // Fast enough to cross a small target between two steps.
  hitbox_->set_continuous(true);
}

void PoisonBabyBullet::setup(eng::Vec2 dir, eng::EntityId attacker, eng::EntityId weapon,
                             const std::string& damage_type, eng::Vec2 position, double dist) {
  direction = dir;
  distance = dist;
  set_global_position(position);
  make_entity(std::make_unique<C_Bullet>(speed, dir, attacker, weapon, dist, damage_type, 0));
}

// Copies the damage kind and rate into the hitbox once, so `set_hitbox_cfg` has to be called
// before the node enters the tree.
void PoisonBabyBullet::_ready() {
  if (sprite_) sprite_->set_rotation(direction.angle());
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->desc.damage_const_rate = damage_rate;
}

void PoisonBabyBullet::_physics_process(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  translate(direction * step);
  // With steps of 0.01 s, a distance of 20 goes to 12, 4 and -4: the shot ends on the third step,
  // 24 px out.
  distance -= step;
  if (distance < 0) _destroy();
}

void PoisonBabyBullet::hit_target(const DamageEvent&) {
  if (destroyed) return;
  C_Bullet* b = bullet();
  if (!b) return;
  std::unique_ptr<BuffBomb> burst = build_buff_bomb();
  burst->setup(global_position(), b->from_attr_entity_id, b->damage_type, damage_rate);
  // The touch comes from inside the overlap pass: the blast joins the layer after it.
  place_deferred(combat::effect_layer(), std::move(burst));
  _destroy();
}

std::unique_ptr<PoisonBabyBullet> build_poison_baby_bullet() { return std::make_unique<PoisonBabyBullet>(); }

}  // namespace kel
