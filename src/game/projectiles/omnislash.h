// The omnislash: a dash at 4000 px/s toward a random live enemy within 800 px that counts
// every contact its hitbox reports (misses too) 0.05 s after it, picks a new random enemy
// near where it then is (the same one may come again, which turns the slash back through
// it), and ends once it has counted more contacts than its slash count or finds no enemy.
// It flies straight along the direction taken when its target was chosen, leaving fading
// afterimages behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/projectiles/strike_node.h"

namespace kel {

class SkillLook;

// A copy of the slash's look that fades to nothing over 0.5 s and frees itself.
class GhostFrame : public eng::Node2D {
 public:
  static constexpr double kLifetime = 0.5;
  GhostFrame();
  eng::Nanos age_ns = 0;
  SkillLook* look() const { return look_; }
  void _physics_process(double delta) override;

 private:
  SkillLook* look_ = nullptr;
};

class Omnislash : public StrikeNode {
 public:
  static constexpr double kSpeed = 4000.0;
  static constexpr double kReach = 800.0;      // px around the slash where it looks for enemies
  static constexpr double kCountDelay = 0.05;  // s from a contact to its count
  static constexpr double kGhostEvery = 0.03;  // s between two afterimages
  static constexpr double kRadius = 70.0;      // its look
  static constexpr double kHitRadius = 40.0;   // its hitbox
  Omnislash();

  double speed = kSpeed;
  eng::Vec2 dir;  // zero until a target is chosen
  int slash_count = 0;
  int hit_count = 0;
  double const_damage_rate = 0.0;
  eng::NodeRef<eng::Node> target;

  void setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate,
             int slashes);
  // Points the slash at a random live enemy within reach; nothing changes without one.
  void find_target();
  // A contact reported by the hitbox: counted after the delay.
  void _on_hit_target(const DamageEvent& event);
  void _on_ghost_spawn_timer_timeout();
  int pending_counts() const { return static_cast<int>(pending_.size()); }

  void _ready() override;
  void _physics_process(double delta) override;

 private:
  bool target_alive() const;
  std::vector<eng::Nanos> pending_;  // time left of each contact's wait
  std::vector<eng::Node*> near_;     // the search's list, kept for its room between turns
  eng::Nanos ghost_ns_ = 0;
  SkillLook* look_ = nullptr;
};

std::unique_ptr<Omnislash> build_omnislash();
std::unique_ptr<GhostFrame> build_ghost_frame();

}  // namespace kel
