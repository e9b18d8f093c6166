/*
 * Moves a coin in a straight line by its own members, not through the record it makes. setup must
 * run before the node enters the tree, since _ready turns the coin and fills the hitbox from what
 * setup stored. Each physics step then spends distance until it runs out and _destroy leaves a
 * pickup in the coin's place.
 */
#include "game/projectiles/coin_bullet.h"

#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/combat/run_frame_ports.h"
#include "game/view/skill_looks.h"

namespace kel {

CoinBullet::CoinBullet() : StrikeNode(combat::spawn_name("CoinBullet")) {
  make_child<SkillLook>(SkillLookKind::coin, kRadius);
  // Fast and faster: tested along the whole step.
  add_hitbox(eng::CircleShape2D{kRadius})->set_continuous(true);
}

void CoinBullet::setup(eng::Vec2 dir, eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type,
                       eng::Vec2 position, double damage_rate) {
  direction = dir;
  set_position(position);
  const_damage_rate = damage_rate;
  make_entity(std::make_unique<C_Bullet>(speed, dir, attacker, weapon, distance, damage_type));
}

void CoinBullet::_ready() {
  set_rotation(direction.angle());
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = const_damage_rate;
}

void CoinBullet::_physics_process(double delta) {
  if (destroyed) return;
  // Grows per call, not per second, so the frame rate changes the flight: at 60 steps a second the
  // first step is 1050 / 60 = 17.5 px.
  speed *= 1.05;
  const double step = delta * speed;
  distance -= step;
  translate(direction * step);
  if (distance < 0) _destroy();
}

void CoinBullet::_destroy() {
  // Guards the pickup as well: a second call must not drop another.
  if (destroyed) return;
  StrikeNode::_destroy();
  if (ChallengeService* c = combat::challenge()) c->run_data().drop_gold_show(0.0, global_position());
}

std::unique_ptr<CoinBullet> build_coin_bullet() { return std::make_unique<CoinBullet>(); }

}  // namespace kel
