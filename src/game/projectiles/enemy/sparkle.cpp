/*
 * Ends a sparkle in two stages: _destroy() stops it and starts the fade, and the end of that
 * animation calls destroy(). In between, physics_step() lowers the sprite's alpha along with the
 * animation.
 */
#include "game/projectiles/enemy/sparkle.h"

#include <algorithm>

#include "engine/anim/animation_player.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"

namespace kel {

Sparkle::Sparkle() : EnemyRangeBase("Sparkle") {
  add_parts(ShotSprite::Shape::star, eng::Color::hex(0xffe14a), 14);
  sprite_->radius = 14;
  always_counts_range_ = true;
  screen_exit_ = ScreenExit::never;
  use_damage_ratio = true;
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->create_animation("fade", kFade);
}

void Sparkle::_ready() {
  EnemyRangeBase::_ready();
  FighterBase* a = _actor.get();
  // A preset of 0 means unset; with no firing monster either, the damage is 0.
  set_damage_value(damage_value != 0 ? damage_value : (a ? a->damage_value : 0.0));
  player_->animation_finished.connect(this, [this](const std::string&) { destroy(); });
}

void Sparkle::_destroy() {
  // A further call must not start the fade again.
  if (destroyed) return;
  EnemyRangeBase::_destroy();
  speed = 0.0;
  player_->play("fade");
}

void Sparkle::physics_step(double) {
  if (!destroyed || !sprite_ || !player_->is_playing()) return;
  // At 0.15 of 0.3 s, left is 0.5.
  const double left = 1.0 - player_->current_animation_position() / kFade;
  sprite_->set_modulate(eng::colors::white.with_alpha(static_cast<float>(std::max(0.0, left))));
}

}  // namespace kel
