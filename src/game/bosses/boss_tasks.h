// The task kinds that several bosses share, on one contract: a task is one leaf placed once
// in its boss's tree and reused for every run, so it keeps its flags between ticks. A long
// task starts on its first tick (locks, animations, timeouts, handlers) and answers
// RUNNING; a timeout or a signal only sets its finished flag; the next tick restores what
// the task changed and answers SUCCESS. Timeouts are bound to the task node, so they die
// with the tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/bt/bt_node.h"
#include "engine/bt/composite.h"
#include "game/enemies/behaviors/moving_logic.h"

namespace kel {

class Boss;

class BossTask : public eng::ActionLeaf {
 public:
  using eng::ActionLeaf::ActionLeaf;
  bool started = false;
  bool finished = false;

  // The composite that a restart starts again from its first child (set by the tree).
  eng::Composite* restart_node = nullptr;

 protected:
  // A timeout on the game's timer, dropped with the task; 0 without a hub.
  int64_t after_ms(double ms, std::function<void()> fn);
  void cancel(int64_t& id);
  // Tells the restart composite to start again and answers RUNNING.
  eng::BtStatus restart();
  void reset_flags() { started = finished = false; }
};

// SUCCESS once, at the first tick at which the boss has raged (its lock happened); FAILURE
// on every other tick.
class CheckRage : public eng::ConditionLeaf {
 public:
  CheckRage() : eng::ConditionLeaf("check_rage") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  bool answered_ = false;
};

// SUCCESS once, at the first tick with hit points / maximum at or below the threshold.
class CheckRageThreshold : public eng::ConditionLeaf {
 public:
  explicit CheckRageThreshold(double t = 0.4) : eng::ConditionLeaf("check_rage"), threshold(t) {}
  double threshold;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  bool answered_ = false;
};

// The randomised cooldown: SUCCESS when more than `cooldown` + a whole random 0..range
// seconds have passed since the stamp under the key (an absent stamp is written as now).
// It never writes the stamp on success; the task that closes the branch does.
class RandomCooldown : public eng::ConditionLeaf {
 public:
  explicit RandomCooldown(std::string key, int cooldown = 13, int range = 3);
  std::string cooldown_key;
  int cooldown;
  int cooldown_range;
  int current_cooldown() const { return current_; }
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void draw();
  int current_ = 0;
};

// Writes the current time under its key, runs its extra step, SUCCESS.
class DoneStamp : public BossTask {
 public:
  DoneStamp(std::string name, std::string key, std::function<void(Boss&)> extra = {});
  std::string key;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  std::function<void(Boss&)> extra_;
};

// Heads straight for a fixed point; arrived within the precision or when the agent's path
// is done.
class PointLogic : public MovingLogic {
 public:
  explicit PointLogic(eng::Vec2 target) : target(target) { custom_name = "point"; }
  eng::Vec2 target;
  bool arrived = false;
  void before_movement() override;
  eng::Vec2 get_movement() override;
};

// Walks to a point (the room centre, a machine's home) and stops there. It also ends when
// the boss dies, and when it has walked `max_seconds` without arriving (a body in the way
// would hold it there for ever).
class MoveToPoint : public BossTask {
 public:
  enum class Target { room_center, home };
  MoveToPoint(std::string name, Target target, double speed_ratio, bool lock_knockback);
  Target target;
  double speed_ratio;
  bool lock_knockback;
  double max_seconds = 6.0;
  // Machines go back to their usual walk on arrival; bosses stand.
  bool resume_on_arrival = false;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  PointLogic* logic_ = nullptr;
  int64_t limit_ = 0;
};

// The wind-up: the aim indicator follows the hero until its "warning" ends; the direction
// at that moment stays in `lock_target_dir`. `pose` loops on POSE1 meanwhile when given.
class AimLock : public BossTask {
 public:
  explicit AimLock(std::string pose = {}, bool lock_knockback = true);
  std::string pose;
  bool lock_knockback;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// The mid bosses' rage, in one tick: the speed becomes floor(entry speed x ratio), for the
// entry speed too (later speed-ups count from it), "rage" goes on the board.
class MidRageAction : public BossTask {
 public:
  explicit MidRageAction(double ratio) : BossTask("rage_action"), rage_speed_ratio(ratio) {}
  double rage_speed_ratio;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// RUNNING for ever: the boss walks after the hero by the enemy base's movement.
class FollowForever : public eng::ActionLeaf {
 public:
  FollowForever() : eng::ActionLeaf("move2player") {}
  eng::BtStatus tick(eng::Node*, eng::Blackboard&) override { return eng::BtStatus::RUNNING; }
};

// Whether the last slide collision of the boss's body is a wall (by the collider's name),
// or a barrel when asked.
enum class BumpKind { none = 0, wall = 1, barrel = 2 };
BumpKind bump_kind(const eng::Node* collider, bool barrels);

}  // namespace kel
