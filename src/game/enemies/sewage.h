// The sewage splash that monster 11061 lays during its attack: a skill-kind hit area of the
// value it was given (times its ratio), whatever becomes of the monster that laid it, for as
// long as its splash animation plays; then it is gone.
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/ecs/component.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class Hitbox;

class Sewage : public eng::Node2D {
 public:
  static constexpr const char* kScene = "entities/items/sewage";
  static constexpr double kLength = 1.2;  // s of the splash
  static constexpr double kRadius = 90.0;

  Sewage();
  // Before it enters the tree.
  void setup(eng::EntityId entity_id, double damage_value, double damage_ratio = 1.0);
  Hitbox* hitbox() const { return hitbox_; }

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::EntityId owner_ = eng::kNoEntity;
  double damage_value_ = 0.0;
  double damage_ratio_ = 1.0;
  Hitbox* hitbox_ = nullptr;
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
