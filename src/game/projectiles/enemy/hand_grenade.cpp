/*
 * Ends the grenade in end_effect(), which returns true when there is no blast to play and false
 * when the animation has been started; in that case animation_finished frees the node.
 */
#include "game/projectiles/enemy/hand_grenade.h"

#include "engine/anim/animation_player.h"
#include "game/view/follower_looks.h"

namespace kel {

HandGrenade::HandGrenade() : EnemyRangeBase("HandGrenade") {
  add_parts(ShotSprite::Shape::grenade, eng::Color::hex(0x4b6b2a), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
  use_damage_ratio = true;
  player_ = make_child<eng::AnimationPlayer>("Explosion");
  player_->create_animation("explosion", kBlast);
}

void HandGrenade::_ready() {
  EnemyRangeBase::_ready();
  player_->animation_finished.connect(this, [this](const std::string&) { queue_free(); });
}

bool HandGrenade::end_effect() {
  // Emitted before the speeds are cleared, so a listener still sees the values it flew with.
  explosion.emit(this);
  speed = 0.0;
  rotat_speed = 0.0;
  if (!_actor.valid() || !is_inside_tree()) return true;
  if (sprite_) sprite_->hide();
  auto* ring = make_child<AreaRing>(90.0, eng::Color::hex(0xff8a2a));
  ring->strength = 1.0;
  player_->play("explosion");
  return false;
}

}  // namespace kel
