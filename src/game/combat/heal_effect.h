// Effects shown on a fighter for a while: they follow their target, free themselves when
// their time is up or the target is gone. The heal sparkle is the plain one; the auras of
// granted attributes draw a ring (aura_effect.h).
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"

namespace kel {

class FollowEffect : public eng::Node2D {
 public:
  explicit FollowEffect(std::string name);
  void setup(eng::Node* target, double seconds);
  void _process(double delta) override;
  eng::Node* target() const { return target_.get(); }
  double seconds_left() const { return eng::to_seconds(left_); }

 private:
  void follow();
  eng::NodeRef<eng::Node> target_;
  eng::Nanos left_ = 0;
};

class HealEffect : public FollowEffect {
 public:
  HealEffect();
};

// On the effect layer; nothing without the layer or the target.
void spawn_heal_effect(eng::Node* target, double seconds);

}  // namespace kel
