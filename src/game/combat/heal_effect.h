// The heal sparkle shown on a fighter for a moment; it follows its target and frees itself.
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"

namespace kel {

class HealEffect : public eng::Node2D {
 public:
  HealEffect();
  void setup(eng::Node* target, double seconds);
  void _process(double delta) override;

 private:
  void follow();
  eng::NodeRef<eng::Node> target_;
  eng::Nanos left_ = 0;
};

// On the effect layer; nothing without the layer or the target.
void spawn_heal_effect(eng::Node* target, double seconds);

}  // namespace kel
