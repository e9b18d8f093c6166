// Mid boss 2101, the brawler: a charge across the room that ends in a pound ring of punch
// waves, an aimed punch of three volleys, and the mid bosses' rage (x 1.1 speed). Its tree:
//   selector
//     sequence: check_rage, rage_action         (once, after the lock at half)
//     sequence: check_attack, charge, pound     (near the hero, 3 s after the last charge)
//     sequence: punch_action, cooldown 2 s      (otherwise)
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Boss2101 : public Boss {
 public:
  static constexpr std::int64_t kId = 2101;
  Boss2101();
  static std::unique_ptr<Enemy> build();

 protected:
  void after_entry() override { set_tree_enabled(true); }
};

// Near enough and rested: the first check waits for the distance alone.
class CheckAttack2101 : public eng::ConditionLeaf {
 public:
  static const eng::BlackboardKey kFireTime;
  CheckAttack2101() : eng::ConditionLeaf("check_attack") {}
  double cooldown = 3.0;
  double attack_range = 800.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// Wind-up ("xuli2"), then a run at 5x the entry speed toward where the hero stood, ended by
// 1000 px, a wall, or (a body in the way) 3 s. It leaves the boss standing and locked for
// the pound, which restores it.
class Charge2101 : public BossTask {
 public:
  Charge2101() : BossTask("charge") {}
  double max_move_distance = 1000.0;
  double max_seconds = 3.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  bool running() const { return run_; }

 private:
  void end_run(Boss& b, eng::Blackboard& bb);
  bool run_ = false;
  eng::Vec2 start_;
  double run_started_ = 0.0;
};

// "attack2" once; each of its events sends a ring of 4 waves (8 in rage), the last straight
// at the hero.
class Pound2101 : public BossTask {
 public:
  Pound2101() : BossTask("pound") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  int rings() const { return rings_; }

 private:
  eng::ScopedConnection events_;
  int rings_ = 0;
};

// The aimed punch: a wind-up, a swing at its end and another 1.5 s after the start; each
// event sends one wave at the hero (three fanned 45 degrees apart in rage); the third event
// ends it.
class Punch2101 : public BossTask {
 public:
  Punch2101() : BossTask("punch_action") {}
  double stop_lock_time = 1.5;
  double attack_interval = 0.3;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void swing(Boss& b);
  eng::ScopedConnection events_;
  int events_seen_ = 0;
};

}  // namespace kel
