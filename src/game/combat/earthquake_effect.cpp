/*
 * Builds a circular player-side hitbox, loads it with the hit's data and counts physics time until
 * the node frees itself. The spawn function fixes the order: construct, set up, then hand the node
 * to the layer.
 */
#include "game/combat/earthquake_effect.h"

#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

EarthquakeEffect::EarthquakeEffect() : eng::Node2D(combat::spawn_name("EarthquakeEffect")) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(box));
}

void EarthquakeEffect::setup(eng::Vec2 position, eng::EntityId owner, std::string damage_type,
                             double damage_const_rate) {
  set_position(position);
  hitbox_->setup({.fighter_entity_id = owner,
                  .damage_type = std::move(damage_type),
                  .damage_event_type = DamageEventType::EXTEND_DAMAGE,
                  .damage_const_rate = damage_const_rate,
                  .knockback_rate = 0});
}

void EarthquakeEffect::_ready() { age_ = 0; }

void EarthquakeEffect::_physics_process(double delta) {
  age_ += eng::to_nanos(delta);
  // Age adds up in whole nanoseconds, so many small steps gather no floating-point drift. With
  // steps of 0.1 s the fourth reaches 0.4 s and frees the node.
  if (age_ >= eng::to_nanos(kLifetime)) queue_free();
}

void spawn_earthquake(eng::Vec2 position, eng::EntityId owner, const std::string& damage_type,
                      double damage_const_rate) {
  eng::Node2D* layer = combat::under_effect_layer();
  if (!layer) return;
  auto fx = std::make_unique<EarthquakeEffect>();
  // Must come before add_child, so place and damage are already set when the hitbox enters the
  // tree.
  fx->setup(position, owner, damage_type, damage_const_rate);
  layer->add_child(std::move(fx));
}

}  // namespace kel
