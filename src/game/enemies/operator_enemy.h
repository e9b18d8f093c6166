// What the support monsters share: the buff host they lay on the monsters around them, and
// the operator side of the monsters that work a map hazard (hazards/hazard_operator.h).
//
// An operator is called over by its hazard: `walk_to_hazard` sets its logics aside (for
// good, or parked to come back), stops its retarget timer so that nothing else moves the
// navigation target, and walks it there with a `Move2Target`. On arrival its ticks stop and
// it stands (`can_not_move`); `back_to_fighting` undoes a parked walk.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/task.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy.h"
#include "game/enemies/hazards/hazard_operator.h"

namespace kel {

// What a parked walk set aside, put back when the monster fights again.
struct ParkedLogics {
  std::unique_ptr<AttackLogic> attack;
  std::unique_ptr<MovingLogic> moves;
  bool retarget_running = false;
  bool parked = false;
};

// Walks `e` to `target`; `arrived` runs once the path is finished (the walk's ticks stop
// then). With `park` the attack and move logics are kept there; without, the attack logic
// is dropped for good and the move logic ended.
void walk_to_hazard(Enemy& e, eng::Vec2 target, std::function<void()> arrived, ParkedLogics* park);
// The arrival: no more ticks, standing where it is, the walk's signal.
void arrive_at_hazard(Enemy& e, HazardOperator& op);
// The parked logics back, the move timer and the retarget timer running again, ticking on,
// the base track emptied. Nothing when nothing is parked.
void back_to_fighting(Enemy& e, ParkedLogics& park);

// A monster class that works hazards: the hazard reads its entity, whether it is gone and
// the point it comes to through the hooks. Joins `group` when made.
template <class Base>
class OperatorEnemy : public Base, public HazardOperator {
 public:
  template <class... A>
  explicit OperatorEnemy(const char* group, A&&... base_args) : Base(std::forward<A>(base_args)...) {
    this->add_to_group(group);
  }
  eng::EntityId operator_entity_id() const override { return this->entity_id; }
  bool operator_destroyed() const override { return this->is_destroyed; }
  eng::Vec2 operator_aim_position() const override { return this->aim_position; }
};

// An operator that, once called, never fights again: it walks to the hazard and works it,
// `control_animation` looping on the base track, until it dies.
template <class Base>
class StayingOperator : public OperatorEnemy<Base> {
 public:
  template <class... A>
  StayingOperator(const char* group, const char* control_animation, A&&... base_args)
      : OperatorEnemy<Base>(group, std::forward<A>(base_args)...), control_animation_(control_animation) {}

  void move_to_target(eng::Vec2 target) override {
    if (this->is_destroyed) return;
    walk_to_hazard(*this, target, [this] {
      at_hazard_ = true;
      arrive_at_hazard(*this, *this);
    }, nullptr);
  }
  // Deferred to the end of the frame.
  void start_control() override {
    this->call_deferred([this] {
      if (!this->is_destroyed) this->set_animation(control_animation_, true, Constant::TRACK::BASE);
    });
  }
  void stop_control() override {
    if (!this->is_destroyed) this->set_animation("idle", true, Constant::TRACK::BASE);
  }
  bool at_hazard() const { return at_hazard_; }

 private:
  const char* control_animation_;
  bool at_hazard_ = false;
};

// The logics of the buff hosts: roaming around the hero within 300 px, laying a host off
// `cooldown` seconds whenever the hero is within `range` px.
void support_logics(Enemy& e, double cooldown, double range);

// Lays a buff host at the monster: a one-second area, four times its plain size, that
// casts `buff_ids` on the monsters it meets (bosses take none). Null when nothing is laid.
struct BuffHostSetup {
  static constexpr double kAliveTime = 1.0;  // s
  static constexpr double kScale = 4.0;
  std::vector<std::string> buff_ids;
};
eng::Node* lay_buff_host(Enemy& e, const BuffHostSetup& setup);

// The buff hosts' casts: the rage and the haste of the monsters around (5 s each), and the
// unlimited ones of the pipe man.
inline const std::vector<std::string>& rally_buffs() {
  static const std::vector<std::string> ids = {"b-m-100010", "b-m-100011"};
  return ids;
}
inline const std::vector<std::string>& nuclear_buffs() {
  static const std::vector<std::string> ids = {"b-map-100003", "b-map-100004"};
  return ids;
}

// The skeletal buff hosts' attack: standing with the look held, "attack" once on the attack
// track, the host laid at once, then after `wait` seconds (the animation's length for
// kRallyByLength) the locks off, the track emptied and the attack logic told, if it is
// still there. Run as a task of the monster.
constexpr double kRallyByLength = -1.0;
eng::Task<> rally_attack(Enemy* e, std::vector<std::string> buff_ids, double wait);

}  // namespace kel
