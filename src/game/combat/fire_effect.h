// The fire patch a thrown cocktail leaves: it burns whatever enters it (one hit per entry)
// and frees itself after its duration.
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"

namespace kel {

class FighterBase;
class Hitbox;

class Fire : public eng::Node2D {
 public:
  static constexpr double kRadius = 90.0;

  Fire();
  void setup(FighterBase* actor, eng::Vec2 position);

  eng::NodeRef<FighterBase> actor;
  double duration = 2.0;
  // The patch's colour (a boss's rage fire is tinted).
  eng::Color tint{1.0f, 0.3f, 0.0f, 0.5f};

  Hitbox* hitbox() const { return hitbox_; }
  void _ready() override;
  void _draw(eng::Canvas& canvas) override;

 private:
  Hitbox* hitbox_ = nullptr;
};

}  // namespace kel
