/*
 * Puts cream on the screen while the hero stands in a spray inherited from Enemy1107. The hitbox's
 * body signals switch processing on and off, and _process counts down to each splat. The
 * processing flag is therefore also the record that hero_in_spray reads, so switching it for
 * another purpose would change that answer.
 */
#include "game/enemies/enemy_1207.h"

#include "engine/physics/physics_body_2d.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hitbox.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1207::Enemy1207() : StayingOperator("CREAM_MAN", "guan_naiyou", "Enemy1207") {}

void Enemy1207::on_ready() {
  Enemy1107::on_ready();
  set_process(false);
  if (Hitbox* spray = fire_hitbox()) {
    // The spray sees the hero's body too, so that the cream starts and stops with it.
    spray->set_collision_mask(spray->collision_mask() | CollisionLayer::PLAYER_BODY);
    spray->set_monitoring(true);
    spray->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { on_spray_body(b, true); });
    spray->body_exited.connect(this, [this](eng::PhysicsBody2D* b) { on_spray_body(b, false); });
  }
}

void Enemy1207::on_spray_body(eng::PhysicsBody2D* body, bool entered) {
  // Other bodies on the watched layers must neither start nor stop the cream.
  if (!body || !body->is_in_group("PLAYER")) return;
  set_process(entered && !is_destroyed);
}

void Enemy1207::_process(double delta) {
  if (is_destroyed) {
    set_process(false);
    return;
  }
  // The countdown restarts from the full value, so one tick adds at most one splat. With ticks of
  // 0.02 s it goes 0.05, 0.03, 0.01, -0.01: the third tick splats.
  countdown_ -= eng::to_nanos(delta);
  if (countdown_ > 0) return;
  countdown_ = eng::to_nanos(COOLDOWN);
  Services* s = services_if_any();
  // Without services or a cream effect the countdown still restarts, but splats_ counts only
  // splats really added.
  if (CreamEffect* cream = s ? s->effect().get_cream_effect() : nullptr) {
    cream->add_cream();
    ++splats_;
  }
}

std::unique_ptr<Enemy> Enemy1207::build() {
  auto e = build_enemy<Enemy1207>(1207, {.fill = eng::Color::hex(0xfff0f5),
                                         .outline = eng::Color::hex(0xd6336c),
                                         .outline_shape = EnemyStyle::Outline::ring});
  add_spray(*e, {.hitbox = "ParticlesHitbox",
                 .particles = "FluidParticles",
                 .weapon = eng::Color::hex(0xd6336c),
                 .ramp = {eng::Color{1.0f, 1.0f, 1.0f}, eng::Color{1.0f, 0.85f, 0.9f}, eng::Color{1.0f, 0.8f, 0.85f, 0.0f}}});
  return e;
}

}  // namespace kel
