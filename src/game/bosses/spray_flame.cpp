/*
 * Draws a flickering flame cone and switches a matching hitbox on and off with it. The emitting
 * and harmless flags together decide whether the jet hurts, while the drawing depends on emitting
 * alone and takes its colours from harmless.
 */
#include "game/bosses/spray_flame.h"

#include <cmath>
#include <memory>

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"

namespace kel {

SprayFlame::SprayFlame(std::string name) : eng::Node2D(std::move(name)) {
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  auto* shape = hit->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{kLength, 70}});
  // A rectangle is centred on its position, so half the length moves it to span x from 0 to 260,
  // starting at the node's origin.
  shape->set_position({kLength / 2.0, 0});
  hit->set_disabled(true);
  hitbox_ = add_child(std::move(hit));
}

void SprayFlame::setup(FighterBase* actor, double rate) {
  hitbox_->setup({.fighter_entity_id = actor ? actor->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE,
                  .damage_const_rate = rate});
}

void SprayFlame::set_emitting(bool on) {
  emitting_ = on;
  // The harmless flag wins here; otherwise the next set_emitting(true) would undo
  // disable_hitbox().
  hitbox_->set_disabled(!on || harmless_);
}

void SprayFlame::disable_hitbox() {
  harmless_ = true;
  hitbox_->set_disabled(true);
}

void SprayFlame::_process(double delta) { time_ += delta; }

void SprayFlame::_draw(eng::Canvas& c) {
  if (!emitting_) return;
  // Swings between 0.5 and 1.0 and scales only the outer cone's opacity.
  const float flick = static_cast<float>(0.75 + 0.25 * std::sin(time_ * 25.0));
  const eng::Color outer = harmless_ ? eng::Color{0.3f, 0.9f, 0.8f, 0.5f * flick} : eng::Color{1.0f, 0.45f, 0.05f, 0.7f * flick};
  const eng::Color inner = harmless_ ? eng::Color{0.7f, 1.0f, 0.95f, 0.6f} : eng::Color{1.0f, 0.9f, 0.3f, 0.8f};
  const eng::Vec2 cone[] = {{0, -10}, {kLength, -38}, {kLength, 38}, {0, 10}};
  c.draw_polygon(cone, outer);
  c.draw_line({0, 0}, {kLength * 0.8, 0}, inner, 10.0);
}

}  // namespace kel
