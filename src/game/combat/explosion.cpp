/*
 * Builds an enemy-side blast circle whose animation doubles as its lifetime. The hitbox is filled
 * only in _ready, so the public damage fields can still be changed between construction and
 * entering the tree.
 */
#include "game/combat/explosion.h"

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"

namespace kel {

Explosion::Explosion() : eng::Node2D(combat::spawn_name("Explosion")) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(box));
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->create_animation("explosion", kLength);
}

void Explosion::setup(FighterBase* a, eng::Vec2 position) {
  actor = eng::NodeRef<FighterBase>(a);
  set_position(position);
}

void Explosion::_ready() {
  FighterBase* a = actor.get();
  // A preset damage wins over the actor's: preset 30 with an actor of 12 gives 30, preset 0 gives
  // 12, and preset 0 with the actor gone gives 0 and no fighter id.
  hitbox_->setup({.fighter_entity_id = a ? a->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = damage_type,
                  .damage_value = damage_value != 0 ? damage_value : (a ? a->damage_value : 0.0)});
  player_->animation_finished.connect(this, [this](const std::string&) { queue_free(); });
  player_->play("explosion");
}

void Explosion::_draw(eng::Canvas& canvas) {
  canvas.draw_circle({0, 0}, kRadius, eng::Color{1.0, 0.55, 0.1, 0.6});
}

}  // namespace kel
