/*
 * Builds a round hit area and a splash animation whose end frees the node. setup only stores the
 * owner and the damage numbers; _ready copies them into the hitbox and starts the animation, so a
 * setup call after that would not reach the hitbox. Drawing takes its fade from the animation's
 * position.
 */
#include "game/enemies/sewage.h"

#include <memory>

#include "engine/anim/animation_player.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/hitbox.h"

namespace kel {

Sewage::Sewage() : eng::Node2D("Sewage") {
  set_z_index(-1);
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(hit));
  player_ = make_child<eng::AnimationPlayer>("AnimatedSprite");
  player_->create_animation("splash", kLength);
  player_->animation_finished.connect(this, [this](const std::string&) { queue_free(); });
}

void Sewage::setup(eng::EntityId entity_id, double damage_value, double damage_ratio) {
  owner_ = entity_id;
  damage_value_ = damage_value;
  damage_ratio_ = damage_ratio;
}

void Sewage::_ready() {
  // The given value, not the owner's attributes: it hurts the same after the owner is gone.
  hitbox_->setup({.fighter_entity_id = owner_,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_SKILL_DAMAGE,
                  .damage_const_rate = damage_ratio_,
                  .damage_value = damage_value_});
  player_->play("splash");
}

void Sewage::_draw(eng::Canvas& c) {
  const double t = player_->current_animation_position() / kLength;
  // Fades without reaching zero: alpha is 0.7 at the start, 0.49 at 0.6 s (t = 0.5) and 0.28 at
  // the end.
  const auto a = static_cast<float>(0.7 * (1.0 - 0.6 * t));
  c.draw_circle({0, 0}, kRadius, eng::Color{0.35f, 0.55f, 0.15f, a});
  c.draw_circle_outline({0, 0}, kRadius, eng::Color{0.2f, 0.35f, 0.05f, a}, 4.0);
}

}  // namespace kel
