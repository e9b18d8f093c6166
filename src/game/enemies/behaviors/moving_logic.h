// Move logics: where a monster is heading. Each monster owns one; the monster calls
// before_movement() at the start of every logic tick and asks get_movement() only when its
// direction does not come from the navigation path (navigation off, or movement locked).
// Most logics steer by moving the monster's navigation target and let the agent find
// the way; the monster's own retarget timer points the target at the player for the
// logics named "base".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Timer;
}

namespace kel {

class Enemy;
class FighterBase;

class MovingLogic {
 public:
  // px; twice this counts as standing at the player.
  static constexpr double EQUALITY_PRECISION = 10.0;

  MovingLogic() = default;
  virtual ~MovingLogic();
  MovingLogic(const MovingLogic&) = delete;
  MovingLogic& operator=(const MovingLogic&) = delete;

  // Makes the logic's timer as a child of the monster and remembers the monster and its
  // player.
  virtual void init(Enemy* parent);
  void destroy();
  void pause_timer();
  void resume_timer();
  virtual void before_movement() {}
  // Zero within 20 px of the player, else the (unnormalised) way to the player.
  virtual eng::Vec2 get_movement();

  static bool vectors_approx_equal(eng::Vec2 a, eng::Vec2 b, double precision);
  // Whole-number test: all three truncated toward zero; inclusive unless `including` is false.
  static bool is_between(double number, double min_value, double max_value, bool including = true);

  Enemy* parent = nullptr;
  eng::NodeRef<FighterBase> player_ref;
  std::string custom_name = "base";
  eng::NodeRef<eng::Timer> timer;

 protected:
  // The player's position, or the monster's own without a player.
  eng::Vec2 player_position() const;
};

// Closes in, and whenever a path is finished roams to a fresh point within ±_actual px
// of the player on each axis (clamped into the monster's bounds).
class MoveAroundRange : public MovingLogic {
 public:
  double keep_range = 300;
  double range_randomization = 100;
  int _actual = 0;
  eng::Vec2 _current_target;

  void init(Enemy* parent) override;
  void before_movement() override;
};

// Stands: navigation off, no movement; the attack logic still runs.
class MoveIdle : public MovingLogic {
 public:
  MoveIdle() { custom_name = "idle"; }
  void init(Enemy* parent) override;
  eng::Vec2 get_movement() override { return {}; }
};

// Walks to a point held at a fixed offset from the player (down-right at 45°), refreshed
// every 0.5 s, and stops there.
class MoveKeepRange : public MovingLogic {
 public:
  static constexpr double kRetarget = 0.5;
  MoveKeepRange() { custom_name = "keep_range"; }
  double keep_min_range = 300;
  double range_randomization = 0;
  bool allow_within = false;
  int _actual = 0;
  eng::Vec2 _distance_from_player;
  eng::Vec2 target;

  void init(Enemy* parent) override;
  eng::Vec2 get_movement() override;
  // What the timer does: the target follows the player at the offset.
  void retarget();
};

// Wanders between random points of the monster's bounds.
class RandomMovement : public MovingLogic {
 public:
  RandomMovement() { custom_name = "random_move"; }
  eng::Vec2 _target;
  void before_movement() override;
};

// The walk of an operator to its hazard: the monster follows its navigation path to the
// target it was given, and once the agent reports the path finished `callback` runs on each
// tick (the arrival usually stops the ticks). No direction of its own.
class Move2Target : public MovingLogic {
 public:
  Move2Target() { custom_name = "move2target"; }
  std::function<void()> callback;
  void before_movement() override;
  eng::Vec2 get_movement() override { return {}; }
};

}  // namespace kel
