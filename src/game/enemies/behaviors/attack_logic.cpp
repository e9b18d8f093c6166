/*
 * Decides on every logic tick whether a monster's attack may begin. A tick drains the initial wait
 * first, then the cooldown, and a cooldown at zero with the player in range raises _is_fire and
 * starts the monster's animation. From there only animation_finished() lowers the flag and refills
 * the cooldown, so a monster that does not report the end of its attack will not attack again.
 */
#include "game/enemies/behaviors/attack_logic.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy.h"

namespace kel {

namespace {

// Seconds left after a tick, never below 0. Counted in whole nanoseconds: five ticks of
// 0.2 s end a 1.0 s wait exactly, where adding up doubles would leave a sliver.
double count_down(double left, double delta) {
  return eng::to_seconds(std::max<eng::Nanos>(0, eng::to_nanos(left) - eng::to_nanos(delta)));
}

}  // namespace

void AttackLogic::init(Enemy* p) {
  parent = p;
  player_ref = p ? p->player : eng::NodeRef<FighterBase>();
  _initial_wait_time = fire_wait_time;
  // The first attack waits out a full cooldown as well: with fire_wait_time 2 and cooldown 1 it
  // comes after 3 s at the earliest.
  _current_cd = cooldown;
}

bool AttackLogic::is_between(double number, double min_value, double max_value, bool including) {
  return MovingLogic::is_between(number, min_value, max_value, including);
}

bool AttackLogic::player_distance(double& out) const {
  FighterBase* p = player_ref.get();
  if (!parent || !p) return false;
  out = parent->global_position().distance_to(p->global_position());
  return true;
}

bool AttackLogic::in_fire_range() const {
  double d = 0;
  return player_distance(d) && is_between(d, fire_range_min, fire_range_max);
}

void AttackLogic::fire() { eng::log_info("fire:"); }

void AttackLogic::animation_finished() {
  _is_fire = false;
  _current_cd = cooldown;
}

bool AttackLogic::wait_and_cool(double delta) {
  if (_initial_wait_time > 0) {
    _initial_wait_time = count_down(_initial_wait_time, delta);
    return false;
  }
  // This also drains during an attack; animation_finished() sets it back to full, so the pause
  // counts from the attack's end.
  _current_cd = count_down(_current_cd, delta);
  return true;
}

void AttackLogic::try_fire() {
  // Comparing with exactly 0 works because count_down() clamps there.
  if (_current_cd == 0 && !_is_fire && in_fire_range()) {
    _is_fire = true;
    if (parent) parent->animate_fire();
  }
}

void AttackLogic::physics_process(double delta) {
  if (!wait_and_cool(delta)) return;
  try_fire();
}

bool WarningAttack::in_warning_range() const {
  double d = 0;
  return player_distance(d) && is_between(d, 0, warning_range);
}

void WarningAttack::physics_process(double delta) {
  if (!wait_and_cool(delta)) return;
  // _warninged turns the range test into edges, so each hook is called once a crossing. A lost
  // player counts as outside and ends an open warning.
  const bool inside = in_warning_range();
  if (inside && !_warninged) {
    _warninged = true;
    if (parent) parent->animate_warning_start();
  } else if (!inside && _warninged) {
    _warninged = false;
    if (parent) parent->animate_warning_end();
  }
  try_fire();
}

}  // namespace kel
