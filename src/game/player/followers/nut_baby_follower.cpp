/*
 * Builds the nut's hurtbox and turns the whole node each frame, which carries sprite and hurtbox
 * round together.
 */
#include "game/player/followers/nut_baby_follower.h"

#include "engine/physics/collision_object_2d.h"
#include "game/combat/hurtbox.h"

namespace kel {

NutBabyFollower::NutBabyFollower() : FollowerBase(FollowerKind::nut) {}

void NutBabyFollower::add_hurtbox(double radius) {
  // On the hero's side: the monsters' hitboxes reach it.
  auto box = std::make_unique<Hurtbox>("Hurtbox", true);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
  box->set_position({kOrbit, -30.0});
  hurtbox_ = add_child(std::move(box));
}

void NutBabyFollower::_ready() {
  FollowerBase::_ready();
  if (hurtbox_) hurtbox_->box_type = HurtboxType::BLOCK_BULLET;
}

// The turn ignores the frame time: at 60 frames a second it is 1.8 rad/s, about 3.5 s a round.
void NutBabyFollower::baby_move(double) { rotate(rotate_speed); }

}  // namespace kel
