/*
 * Builds a pool with two circular boxes of the same size, one on the enemy side that hurts and one
 * on the player side that hands out buffs. `setup` must run before `_ready`, because both boxes
 * are given the entity id it creates. `expand` then grows and moves the whole node, boxes
 * included.
 */
#include "game/enemies/hazards/nuclear_water.h"

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/hitbox.h"

namespace kel {

namespace {
const eng::Color kWater(0.38f, 0.88f, 0.25f, 0.55f);
}  // namespace

NuclearWater::NuclearWater() : MapHazard("NuclearWater", Attr::melee_damage) {
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(hit));
  auto buff = std::make_unique<Hitbox>("HitboxBuff", HitSide::player);
  buff->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  buff_box_ = add_child(std::move(buff));
}

void NuclearWater::setup(double damage_value, eng::Vec2 pos) {
  MapHazard::setup(damage_value, pos);
  start_ = pos;
}

void NuclearWater::_ready() {
  hitbox_->setup({.fighter_entity_id = entity_id,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::EXTEND_DAMAGE});
  buff_box_->setup({.fighter_entity_id = entity_id,
                    .damage_type = "fire_damage",
                    .damage_event_type = DamageEventType::BUFF_HOST,
                    .buffs = {"b-map-100003", "b-map-100004"}});
}

void NuclearWater::expand() {
  if (steps_ >= kMaxSteps) return;
  ++steps_;
  const double s = water_scale();
  set_scale({s, s});
  // Computed from the start point each time, so no error builds up: step 5 gives scale 2.0 and 50
  // px of travel, step 35 gives scale 8.0, a 320 px radius and 350 px of travel.
  set_global_position(start_ + dir * (kMoveStep * steps_));
}

void NuclearWater::_draw(eng::Canvas& c) { c.draw_circle({}, kRadius, kWater); }

}  // namespace kel
