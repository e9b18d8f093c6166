// The falling block of mid boss 2201 and of the pile driver: a shadow that darkens while
// the block falls (its "damage" animation), a strike on landing in its actor's name (the
// actor's "melee_damage" with its damage rate), a camera knock, and gone when the
// animation ends.
#pragma once

#include "engine/core/canvas_item.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class FighterBase;
class Hitbox;

class DropedBlock : public eng::Node2D {
 public:
  static constexpr const char* kScene = "entities/enemy/2201/droped_block";
  static constexpr double kFall = 0.7;    // s until it lands
  static constexpr double kLength = 1.0;  // s of the whole animation
  static constexpr double kRadius = 80.0;

  DropedBlock();
  double shake_offset = 100.0;

  // Arms the hitbox with the actor, right after the block entered the scene.
  void setup(FighterBase* actor);
  void shake();
  Hitbox* hitbox() const { return hitbox_; }

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  Hitbox* hitbox_ = nullptr;
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
