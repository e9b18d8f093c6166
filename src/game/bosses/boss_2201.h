// Mid boss 2201, the jumper: a series of dashes (3, or 5 in rage) with the impact hitbox,
// a ring of 8 punch waves after them in rage, falling blocks anywhere in the room, a jump
// that lands beside the hero and slams into a short dash (three jumps 1 s apart, then the
// usual wait), and the mid bosses' rage (x 1.2 speed). Its tree, switched on 3 s after the
// entry:
//   selector
//     sequence: check_rage, rage_action
//     sequence: charge_action, punch, drop_block, cooldown,
//               check_jump (waits while the hero is near), jump_action, loop_jump
#pragma once

#include <cstdint>
#include <memory>

#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Cooldown;

class Boss2201 : public Boss {
 public:
  static constexpr std::int64_t kId = 2201;
  Boss2201();
  static std::unique_ptr<Enemy> build();

 protected:
  void after_entry() override;
};

// A series of dashes: each a 600 ms run-up toward the hero, then a dash of 500 px at 5x the
// entry speed that a wall ends early (the wall that ended the last dash is ignored until
// the boss is free of it).
class ChargeAction2201 : public BossTask {
 public:
  ChargeAction2201() : BossTask("charge_action") {}
  double max_move_distance = 500.0;
  int action_count = 3;
  int rage_action_count = 5;
  double run_up_ms = 600.0;
  // A dash held by a body short of its reach ends after this.
  double max_dash_seconds = 1.5;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  int dashes_done() const { return done_; }

 private:
  void begin_dash(Boss& b);
  void end_dash(Boss& b);
  int count_ = 0;
  int done_ = 0;
  bool dashing_ = false;
  eng::Vec2 start_;
  double dash_started_ = 0.0;
  eng::NodeRef<eng::Node> last_wall_;
};

// RUNNING while the hero is within the range, SUCCESS once it is farther.
class CheckJump2201 : public eng::ConditionLeaf {
 public:
  CheckJump2201() : eng::ConditionLeaf("check_jump") {}
  double attack_range_limit = 500.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// The jump: a Bezier flight to 200 px beside and above the hero's aim point, on a clock
// 1.5x faster than the game's, then a landing dash toward the hero that ends within 50 px
// of its aim, after 300 px, or (held by a body) after `max_dash_seconds`.
class JumpAction2201 : public BossTask {
 public:
  JumpAction2201() : BossTask("jump_action") {}
  double speed = 1000.0;
  double jump_distance = 300.0;
  double impact_speed_ratio = 5.0;
  double landing_precision = 50.0;
  double max_dash_seconds = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

  // Where a jump from `from` toward a hero aiming at `aim` lands.
  static eng::Vec2 landing_point(eng::Vec2 from, eng::Vec2 aim);
  eng::Vec2 landing() const { return landing_; }
  double flight_time() const { return flight_; }
  bool falling() const { return falling_; }
  bool dashing() const { return dashing_; }

 private:
  void fly(Boss& b, double delta);
  void start_dash(Boss& b);
  void end_dash(Boss& b);
  eng::Vec2 start_, control_, landing_, aim_;
  double flight_ = 0.0;
  double clock_ = 0.0;
  bool flying_ = false;
  bool falling_ = false;
  bool dashing_ = false;
  double dash_started_ = 0.0;
};

// Makes the wait after a jump 1 s for the next `jump_count` ticks, then puts it back.
class LoopJump2201 : public eng::ActionLeaf {
 public:
  explicit LoopJump2201(Cooldown* wait);
  int jump_count = 3;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  Cooldown* wait_;
  int usual_ = 2;
  int count_ = 0;
};

// Blocks at random points of the play area, 200 ms apart: 4, or 6 in rage.
class DropBlock : public BossTask {
 public:
  DropBlock(int count, int rage_count, bool at_player) : BossTask("drop_block"), drop_count(count),
                                                          rage_drop_count(rage_count), at_player(at_player) {}
  int drop_count;
  int rage_drop_count;
  // The pile driver's fall where the hero stands; the boss's anywhere in the room.
  bool at_player;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// In rage a ring of 8 punch waves; otherwise nothing. SUCCESS at once.
class Punch2201 : public BossTask {
 public:
  Punch2201() : BossTask("punch") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

}  // namespace kel
