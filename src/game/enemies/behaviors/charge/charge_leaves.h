// The tree leaves of the charging monsters (1106, 1208): `check_attack` gates a charge
// (off cooldown since the last one, the hero strictly nearer than the attack range),
// `charge_action` runs it (stand, wind up, dash straight at where the hero stood until a
// wall or 500 px, answer success once) and `move_to_player` lets the monster walk again
// afterwards. What differs between the two monsters (wind-up time, animations, whether a
// swing in progress holds the charge back) is asked of the monster through `Charger`.
#pragma once

#include <cstdint>

#include "engine/bt/bt_node.h"
#include "engine/core/math.h"

namespace kel {

class EnemyBase;

// What the charge leaves ask of their monster.
class Charger {
 public:
  virtual ~Charger() = default;
  virtual double windup_ms() const = 0;
  // True while something else holds the charge back (a swing in progress).
  virtual bool charge_held() const { return false; }
  virtual void set_can_attack(bool on) = 0;
  // The wind-up and dash looks, and the clean-up of a charge's tracks.
  virtual void charge_windup_look() = 0;
  virtual void charge_dash_look() = 0;
  virtual void charge_end_look() {}
};

// The blackboard key of the clock at the end of the last charge (or at the first check).
inline constexpr const char* kFireTime = "fire_time";

class CheckAttack : public eng::ConditionLeaf {
 public:
  CheckAttack() : eng::ConditionLeaf("check_attack") {}
  double cooldown = 5.0;        // s
  double attack_range = 800.0;  // px
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;
};

class ChargeAction : public eng::ActionLeaf {
 public:
  static constexpr double max_move_distance = 500.0;  // px
  ChargeAction() : eng::ActionLeaf("charge_action") {}

  bool started = false;
  bool impacted = false;
  bool dashing() const { return dash_; }
  eng::Vec2 dash_start() const { return dash_start_; }

  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;

 private:
  void start_charge(EnemyBase& e, Charger& c);
  void dash(EnemyBase& e, Charger& c);
  void end_charge(EnemyBase& e, Charger& c, eng::Blackboard& bb);

  bool dash_ = false;
  eng::Vec2 dash_start_;
  int64_t dash_timer_ = 0;
};

class MoveToPlayer : public eng::ActionLeaf {
 public:
  MoveToPlayer() : eng::ActionLeaf("move_to_player") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& blackboard) override;
};

// The charge tree of the scenes: a selector of [check_attack, charge_action,
// move_to_player] in sequence and an always-succeeding fallback, so the monster walks
// (its move logic) between charges.
std::unique_ptr<eng::BtNode> build_charge_tree();

}  // namespace kel
