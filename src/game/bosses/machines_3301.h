// The building machines of boss 3301, each a monster from its own row with its own tree:
// the crane hook (locks on, charges to a wall, splashes four hooks back along the wall's
// normal, returns home), the pile driver (smashes the floor, then four blocks fall where
// the hero stands, 200 ms apart), the excavator bucket (swings while the hero is within
// 500 px) and the wrecking ball (throws its ball, which bounces toward the hero and comes
// back; the machine has no hurtbox meanwhile). A machine cannot be hit while it appears
// and for a second after; it shows the head bar for 1.5 s after each hit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Machine3301 : public Boss {
 public:
  explicit Machine3301(std::string name = "Machine");
  double start_delay = 1.0;
  // The ball out on its throw: it goes with the machine (a ball homing on a freed machine
  // would fly on for ever).
  eng::NodeRef<eng::Node> ball;
  void destroy() override;

 protected:
  eng::Task<> entry() override;
  void on_died() override;
};

// Builders of the four kinds' scenes.
std::unique_ptr<Enemy> build_crane_hook();
std::unique_ptr<Enemy> build_pile_driver();
std::unique_ptr<Enemy> build_excavator_bucket();
std::unique_ptr<Enemy> build_wrecking_ball();

// The crane hook's charge: along the locked aim at 5x its speed until a wall, or, bounded,
// `max_distance` px or `max_seconds`.
class CraneHookBump : public BossTask {
 public:
  CraneHookBump() : BossTask("crane_hook_bump") {}
  double max_distance = 3000.0;
  double max_seconds = 4.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void end(Boss& b, eng::Blackboard& bb, eng::Vec2 normal);
  eng::Vec2 start_;
  double started_at_ = 0.0;
};

class HookSplatBullet : public BossTask {
 public:
  HookSplatBullet() : BossTask("hook_splat_bullet") {}
  static constexpr double ANGLE_DELTA = 36.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  // The four hook angles (degrees) around a wall normal at `a` degrees.
  static std::array<double, 4> angles(double a);
};

class SmashFloor : public BossTask {
 public:
  SmashFloor() : BossTask("smash_floor") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

// The wrecking ball's throw. The ball comes back by itself; if it has not after
// `duration` + `return_grace` seconds (or its machine died), the throw ends all the same,
// so the machine is not left without a hurtbox for ever.
class BallBump : public BossTask {
 public:
  BallBump() : BossTask("ball_bump") {}
  double duration = 5.0;
  double return_grace = 3.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void ball_back(Boss& b);
  eng::NodeRef<eng::Node> ball_;
  int64_t limit_ = 0;
};

}  // namespace kel
