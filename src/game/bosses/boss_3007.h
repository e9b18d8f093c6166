// Boss 3007, the bone thrower: barrages of bone pairs from its two muzzles, sprints from
// wall to wall that ring bones around it, a wander between random points, and a rage at
// 40 % hit points from its tree's own check (no hit-point lock). It drives the HUD bar
// (floored) and its death ends a boss stage. Its tree, on from the end of its entry:
//   selector
//     sequence: check_rage (0.4), rage_action
//     sequence: has_cooldown "sprint" (10 s), sprint_attack
//     sequence: has_cooldown "barrage" (10 s), barrage_attack
//     random_move
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Boss3007 : public Boss {
 public:
  static constexpr std::int64_t kId = 3007;
  static constexpr double kBoneRange = 99999.0;
  Boss3007();
  static std::unique_ptr<Enemy> build();

  eng::Node2D* muzzles[2] = {nullptr, nullptr};
  eng::Node2D* fire_position = nullptr;

  // One bone from muzzle `index` (or `pos`) at the hero's position, bullet kind.
  void fire(int index, std::optional<eng::Vec2> pos = std::nullopt);
  // One bone from `pos` along `dir`, body kind.
  void fire_with_dir(eng::Vec2 dir, eng::Vec2 pos);

 protected:
  eng::Task<> entry() override;
};

class BarrageAttack3007 : public BossTask {
 public:
  BarrageAttack3007() : BossTask("barrage_attack") {}
  int attack_round = 3;
  int round_bullet = 3;
  int round_bullet_rage = 2;
  double round_time_interval = 0.1;
  double pair_interval = 0.05;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void on_fire(Boss3007& b, eng::Blackboard& bb);
  eng::ScopedConnection events_;
  int events_seen_ = 0;
};

// Runs at the hero until a wall, three times, ringing eight bones every 1 s (0.5 s in
// rage). A run that meets no wall ends after `max_run_seconds`, as if it had.
class SprintAttack3007 : public BossTask {
 public:
  SprintAttack3007() : BossTask("sprint_attack") {}
  double fire_interval = 1.0;
  double fire_interval_rage = 0.5;
  int fire_count = 8;
  int sprint_max_count = 3;
  double max_run_seconds = 4.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  int runs() const { return runs_; }
  int rings() const { return rings_; }

 private:
  void next_run(Boss3007& b, eng::Blackboard& bb);
  void ring(Boss3007& b, eng::Blackboard& bb);
  int runs_ = 0;
  int rings_ = 0;
  bool sprinting_ = false;
  bool touching_ = false;
  double run_started_ = 0.0;
};

// Heads for random whole-number points of the boss's bounds.
class RandomMoveLogic : public MovingLogic {
 public:
  RandomMoveLogic() { custom_name = "random_move"; }
  std::optional<eng::Vec2> target;
  eng::Vec2 get_movement() override;
};

class RandomMove3007 : public eng::ActionLeaf {
 public:
  RandomMove3007() : eng::ActionLeaf("random_move") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  RandomMoveLogic* logic_ = nullptr;
};

class RageAction3007 : public BossTask {
 public:
  RageAction3007() : BossTask("rage_action") {}
  double rage_speed_ratio = 1.2;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  eng::ScopedConnection state_;
};

}  // namespace kel
