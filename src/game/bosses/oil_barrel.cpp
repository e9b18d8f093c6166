/*
 * Builds a barrel from a solid circle, a blast hitbox that starts disabled and an animation
 * player, whose finished signal ends the barrel's life. _ready copies the actor's entity and the
 * damage rate into the hitbox, so both must be set before the barrel enters the tree. explosion()
 * swaps the solid body for the blast and schedules fire_sparkles, which launches one shot for each
 * direction that spark_directions returns.
 */
#include "game/bosses/oil_barrel.h"

#include <memory>

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"

namespace kel {

OilBarrel::OilBarrel(bool second) : eng::StaticBody2D("Barrel"), second_(second) {
  add_to_group("Barrel");
  set_collision_layer(CollisionLayer::WALL);
  set_collision_mask(0);
  body_ = make_child<eng::CollisionShape2D>("BarrelShape", eng::CircleShape2D{kRadius});
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  // The blast reaches 48 * 2.5 = 120 px and stays disabled until explosion() turns it on.
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius * 2.5});
  hit->set_disabled(true);
  hitbox_ = add_child(std::move(hit));
  player_ = make_child<eng::AnimationPlayer>("AnimatedSprite");
  player_->create_animation("appear", 0.4);
  player_->create_animation("explosion", kExplosion);
  player_->animation_finished.connect(this, [this](const std::string& name) {
    // The "appear" animation ends here too and must not remove the barrel. Listeners of destroyed
    // get a pointer that is still valid, as the node is only queued for freeing after the signal.
    if (name != "explosion") return;
    remove_from_group("Barrel");
    destroyed.emit(this);
    queue_free();
  });
}

void OilBarrel::_ready() {
  FighterBase* a = actor.get();
  hitbox_->setup({.fighter_entity_id = a ? a->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_BULLET_DAMAGE,
                  .damage_const_rate = damage_const_rate});
  player_->play("appear");
}

void OilBarrel::explosion() {
  if (exploding_) return;
  exploding_ = true;
  hitbox_->set_disabled(false);
  // The solid circle goes as the blast starts, so nothing is blocked by a barrel that is already
  // bursting.
  body_->set_disabled(true);
  player_->play("explosion");
  // The 300 ms delay falls inside the 600 ms animation, so the sparks leave before the barrel is
  // freed. Without a Gd there is a blast but no sparks.
  if (Gd* g = gd_if_any()) g->timer.set_timeout(kSparkDelayMs, this, [this] { fire_sparkles(); });
}

// Only a single spark aims at the centre; larger counts fan from dirs[0] to dirs[1] and ignore it.
// The steps turn by -90 degrees in total, so dirs[1] must be dirs[0] turned by -90, as the default
// (0, 1) and (1, 0) are.
std::vector<eng::Vec2> OilBarrel::spark_directions(eng::Vec2 centre) const {
  if (diffusion_count <= 0) return {};
  if (diffusion_count == 1) return {global_position().direction_to(centre)};
  std::vector<eng::Vec2> out = {dirs[0], dirs[1]};
  // Both ends are in the list already, so this adds the ones between: a count of 5 gives -22.5,
  // -45 and -67.5 degrees, and a count of 2 adds none.
  for (int i = 1; i <= diffusion_count - 2; ++i) {
    out.push_back(dirs[0].rotated(eng::deg_to_rad(i * -90.0 / (diffusion_count - 1))));
  }
  return out;
}

void OilBarrel::fire_sparkles() {
  if (!diffusion_spark) return;
  ChallengeService* c = combat::challenge();
  // Without a current room the barrel's own position stands in, which makes the range 0.
  const eng::Vec2 centre = c && c->current_room.get() ? c->get_center() : global_position();
  const double range = global_position().distance_to(centre);
  for (const eng::Vec2& d : spark_directions(centre)) {
    launch_shot({.scene = shot_scene::sparkle,
                 .actor = actor.get(),
                 .direction = d,
                 .position = global_position(),
                 .range = range,
                 .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
                 .deferred = true});
  }
}

void OilBarrel::_draw(eng::Canvas& c) {
  if (exploding_) {
    const double t = player_->current_animation_position() / kExplosion;
    // The disc grows from 48 to 120 px, the hitbox's radius, while it fades out.
    c.draw_circle({0, 0}, kRadius * (1.0 + 1.5 * t), eng::Color{1.0f, 0.55f, 0.1f, static_cast<float>(0.8 * (1 - t))});
    return;
  }
  const eng::Color body = second_ ? eng::Color::hex(0x2e8b57) : eng::Color::hex(0x8b3a1a);
  c.draw_rect({{-kRadius * 0.8, -kRadius * 1.1}, {kRadius * 1.6, kRadius * 2.2}}, body);
  c.draw_rect_outline({{-kRadius * 0.8, -kRadius * 1.1}, {kRadius * 1.6, kRadius * 2.2}}, eng::Color{0.1f, 0.1f, 0.1f, 1}, 4);
  c.draw_line({-kRadius * 0.8, -kRadius * 0.3}, {kRadius * 0.8, -kRadius * 0.3}, eng::Color{0.9f, 0.8f, 0.2f, 1}, 5);
}

}  // namespace kel
