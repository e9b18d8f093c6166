// Effects shown on a fighter for a while: they follow their target, free themselves when
// their time is up or the target is gone. The heal sparkle is the plain one; the auras of
// granted attributes draw a ring (aura_effect.h).
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"

namespace kel {

class SparkleFlock;
class VictimNode;

class FollowEffect : public eng::Node2D {
 public:
  explicit FollowEffect(std::string name);
  void setup(eng::Node* target, double seconds);
  void _process(double delta) override;
  // One frame of `dt`: the time runs down, then the effect expires or follows its target.
  // `plain_parent` tells that the parent sits at the world origin untransformed (asked once
  // for all the effects of a layer; see plain_layer).
  void advance(eng::Nanos dt, bool plain_parent);
  static bool plain_layer(const eng::Node2D* layer);
  eng::Node* target() const { return target_.get(); }
  double seconds_left() const { return eng::to_seconds(left_); }

 protected:
  // Time is up or the target is gone: the effect leaves at the end of the frame.
  virtual void expire() { queue_free(); }
  void parent_changed() override;

 private:
  void follow();
  void place(bool plain_parent);  // onto the target, known to exist
  eng::NodeRef<eng::Node> target_;
  // What the target is, found once: a node's kind never changes while it lives.
  VictimNode* target_victim_ = nullptr;
  eng::Node2D* target_2d_ = nullptr;
  // The parent as a 2D node, found when the parent changes.
  eng::Node2D* layer_ = nullptr;
  eng::Nanos left_ = 0;
};

class HealEffect : public FollowEffect {
 public:
  HealEffect();

 protected:
  void expire() override;

 private:
  friend void spawn_heal_effect(eng::Node* target, double seconds);
  friend class SparkleFlock;
  // Spawned ones are run by their layer's flock and go back to its pool when they expire,
  // for the next sparkle: a busy fight's crit heals spawn one nearly every frame.
  bool pooled_ = false;
  bool retiring_ = false;  // expired, leaving at the end of the frame
};

// On the effect layer; nothing without the layer or the target.
void spawn_heal_effect(eng::Node* target, double seconds);

}  // namespace kel
