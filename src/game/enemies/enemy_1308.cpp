/*
 * Turns death into a timed chain of explosions. _destroy announces the death and calls destroy(),
 * which sets off the blast, schedules explode_at along a line toward the player's aim point and
 * schedules finish(). Only finish() removes the entity and frees the node, so both outlast the
 * explosions they serve.
 */
#include "game/enemies/enemy_1308.h"

#include "engine/ecs/entity_registry.h"
#include "game/combat/combat_context.h"
#include "game/combat/explosion.h"
#include "game/combat/hitbox.h"
#include "game/core/constant.h"
#include "game/core/gd.h"

namespace kel {

namespace {
constexpr double kBlastRadius = 170.0;
}

Enemy1308::Enemy1308()
    : Bomber("Enemy1308", {.cooldown = 1.0,
                           .fire_range = 160,
                           .warning_range = 420,
                           .warning_track = Constant::TRACK::ATTACK1,
                           .arm_at_ready = false}) {}

void Enemy1308::_destroy() {
  if (is_destroyed) return;
  // Emitted only on this path; a direct destroy() runs the chain without the signal.
  died.emit(this);
  set_active(false);
  destroy();
}

void Enemy1308::destroy() {
  if (is_destroyed) return;
  // Set first, so another call during the chain cannot schedule it twice.
  is_destroyed = true;
  // Adds the monster's own blast to the chain, unless it already went off in life; blast() then
  // does nothing.
  animate_fire();
  const eng::Vec2 from = global_position();
  const std::optional<eng::Vec2> target = player_aim();
  // With no target the direction is zero, and the explosions all land where the monster died.
  const eng::Vec2 dir = target ? aim_position.direction_to(*target) : eng::Vec2{};
  Gd* g = gd_if_any();
  if (!g) {
    finish();
    return;
  }
  for (int i = 0; i < explosion_times; ++i) {
    const eng::Vec2 at = from + dir * (kExplosionStep * i);
    // The position is computed now and captured by value, so the line stays fixed whatever the
    // player does later: i = 2 explodes 400 px out after 400 ms.
    g->timer.set_timeout(static_cast<double>(i * kExplosionGapMs), this, [this, at] { explode_at(at); });
  }
  // With three explosions this is 600 + 500 = 1100 ms, 700 ms after the last one starts.
  const double end_ms = (explosion_times * kExplosionGapMs) / 1000.0 * 1000.0 + 500.0;
  g->timer.set_timeout(end_ms, this, [this] { finish(); });
}

void Enemy1308::explode_at(eng::Vec2 at) {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer) return;
  auto blast = std::make_unique<Explosion>();
  blast->setup(this, at);
  layer->add_child(std::move(blast));
}

void Enemy1308::finish() {
  set_physics_process(false);
  if (eng::EntityRegistry* r = combat::registry()) r->remove(entity_id);
  queue_free();
}

std::unique_ptr<Enemy> Enemy1308::build() {
  auto e = build_enemy<Enemy1308>(1308, {.fill = eng::Color::hex(0x9c1f1f), .outline = eng::Color::hex(0xff8a00),
                                         .outline_shape = EnemyStyle::Outline::double_ring, .radius = 50},
                                  {.body_radius = 34, .hurt_radius = 46});
  e->bomb_ = add_bomb_node(*e, kBlastRadius);
  return e;
}

}  // namespace kel
