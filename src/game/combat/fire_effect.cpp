/*
 * Builds an enemy-side circle that, on entering the tree, starts its own timeout and takes its
 * damage from the actor.
 */
#include "game/combat/fire_effect.h"

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"

namespace kel {

Fire::Fire() : eng::Node2D(combat::spawn_name("Fire")) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(box));
}

void Fire::setup(FighterBase* a, eng::Vec2 position) {
  actor = eng::NodeRef<FighterBase>(a);
  set_position(position);
}

void Fire::_ready() {
  // Frees itself through the game's timeouts, which stand still while the game is paused.
  if (Gd* g = gd_if_any()) {
    // The timeout is in milliseconds: a duration of 2.0 gives 2100. It is read once here, so a
    // different duration has to be set before the node enters the tree.
    g->timer.set_timeout(duration * 1000.0 + 100.0, this, [this] { queue_free(); });
  }
  FighterBase* a = actor.get();
  // If the actor is already gone, the patch carries no fighter id and zero damage.
  hitbox_->setup({.fighter_entity_id = a ? a->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_BULLET_DAMAGE,
                  .damage_value = a ? a->damage_value : 0.0});
}

void Fire::_draw(eng::Canvas& canvas) { canvas.draw_circle({0, 0}, kRadius, tint); }

}  // namespace kel
