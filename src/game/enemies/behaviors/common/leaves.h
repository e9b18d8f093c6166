// The behaviour-tree leaves that monsters and bosses share: a timed wait (`cooldown`), a
// cooldown test on a time stamp kept on the tree's blackboard (`has_cooldown`) and a camera
// shake (`screen_shake`). Each is a node named after its leaf.
#pragma once

#include <cstdint>
#include <string>

#include "engine/bt/bt_node.h"
#include "engine/camera/camera_shake.h"

namespace kel {

// Waits `cooldown` whole seconds (through the game's timeouts), answering RUNNING, then
// SUCCESS once. With `cooldown_max` above 0 the wait is drawn once, when the leaf enters
// the tree, from cooldown_min to cooldown_max and cut to whole seconds.
class Cooldown : public eng::ActionLeaf {
 public:
  explicit Cooldown(int cooldown = 2, int cooldown_min = 0, int cooldown_max = 0);
  int cooldown;
  int cooldown_min;
  int cooldown_max;
  bool waiting() const { return waiting_; }

  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;
  void _enter_tree() override;

 private:
  bool waiting_ = false;
  bool ended_ = false;
  bool drawn_ = false;
};

// SUCCESS when more than `cooldown` seconds passed since the stamp (milliseconds since
// start) under `cooldown_key`. A missing stamp is written as now and counts as now, or as
// 0 with `instantly`; the leaf never writes the key again (the leaves that end an attack
// do). A leaf without a key, or a key holding something other than a number, answers
// FAILURE and says so in the log once.
class HasCooldown : public eng::ConditionLeaf {
 public:
  explicit HasCooldown(std::string cooldown_key = {}, double cooldown = 10.0, bool instantly = false);
  double cooldown;
  std::string cooldown_key;
  bool instantly;

  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;

 private:
  bool reported_ = false;
};

// Shakes every camera of the tree with its preset; always SUCCESS.
class ScreenShake : public eng::ActionLeaf {
 public:
  static const eng::ShakePreset kCollisionShake;
  ScreenShake();
  eng::ShakePreset preset;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;
};

}  // namespace kel
