// Mid boss 2301, the grenadier: throws of three-grenade fans from alternating hands for
// 3 s, giant grenades thrown at marks that split into rings where they burst, the mid
// bosses' rage (x 1.3 speed; bursts then fan sparkles), and a death chain of five
// explosions walking toward the hero. Its tree:
//   selector
//     sequence: check_rage, rage_action
//     sequence: has_cooldown "AttackCooldown" (3 s), throw_attack, throw_giant, action_done
// Between attacks it walks after the hero.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class WarningMark;

class Boss2301 : public Boss {
 public:
  static constexpr std::int64_t kId = 2301;
  static constexpr int kExplosionStepMs = 200;
  Boss2301();
  static std::unique_ptr<Enemy> build();

  int explosion_times = 5;
  eng::Node2D* left_hand = nullptr;
  eng::Node2D* right_hand = nullptr;
  // Seconds from the death to the boss freeing itself.
  double death_chain_seconds() const { return explosion_times * kExplosionStepMs / 1000.0 + 0.5; }

  void _destroy() override;
  void destroy() override;

 protected:
  void after_entry() override { set_tree_enabled(true); }

 private:
  eng::Task<> death_chain();
};

// A fan of six sparkles from a burst point, the last straight at the hero.
void sparkle_fan(Boss& boss, eng::Vec2 at, int count = 6, double range = 1000.0);

class ThrowAttack2301 : public BossTask {
 public:
  ThrowAttack2301() : BossTask("throw_attack") {}
  double fire_interval = 0.5;
  double attack_duration = 3.0;
  double bullet_speed = 1000.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void volley(Boss2301& b, bool right);
  eng::ScopedConnection events_;
  int64_t next_throw_ = 0;
};

class ThrowGiant2301 : public BossTask {
 public:
  ThrowGiant2301() : BossTask("throw_giant") {}
  int giant_count = 4;
  int rage_giant_count = 8;
  double attack_duration = 1.2;
  double bullet_speed = 1000.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  const std::vector<eng::Vec2>& marks() const { return points_; }

 private:
  void throw_giants(Boss2301& b);
  std::vector<eng::Vec2> points_;
  std::vector<eng::NodeRef<WarningMark>> marks_;
};

}  // namespace kel
