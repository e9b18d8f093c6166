// The explosion effect of monsters and their projectiles: a blast whose hitbox strikes the
// hero once, and which frees itself when its animation has played.
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "game/combat/damage_event.h"

namespace kel {

class FighterBase;
class Hitbox;

class Explosion : public eng::Node2D {
 public:
  static constexpr double kRadius = 120.0;
  static constexpr double kLength = 0.5;

  Explosion();
  void setup(FighterBase* actor, eng::Vec2 position);

  eng::NodeRef<FighterBase> actor;
  // 0: the actor's own damage value is taken (death blasts after the actor's entity ended).
  double damage_value = 0.0;
  DamageEventType damage_type = DamageEventType::ENEMY_BULLET_DAMAGE;

  Hitbox* hitbox() const { return hitbox_; }
  eng::AnimationPlayer* animation_player() const { return player_; }
  void _ready() override;
  void _draw(eng::Canvas& canvas) override;

 private:
  Hitbox* hitbox_ = nullptr;
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
