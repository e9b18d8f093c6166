// Attack logics: when a monster may start an attack. After an initial wait and off
// cooldown, with the player inside a distance band, the logic counts itself firing and
// calls the monster's animate_fire(); the monster hands control back with
// animation_finished() when its attack is over (or never attacks again). The warning
// variant adds a wider band whose edges call the monster's warning hooks.
#pragma once

#include "engine/core/handle.h"

namespace kel {

class Enemy;
class FighterBase;

class AttackLogic {
 public:
  AttackLogic() = default;
  virtual ~AttackLogic() = default;
  AttackLogic(const AttackLogic&) = delete;
  AttackLogic& operator=(const AttackLogic&) = delete;

  // --- settings
  double cooldown = 1.0;             // s after an attack ends before the next may start
  double projectile_speed = 2000.0;  // px/s, read by monsters that fire
  double fire_range_min = 0.0;       // px
  double fire_range_max = 300.0;     // px
  double fire_wait_time = 0.0;       // s before the first cooldown starts running

  // --- state
  bool _is_fire = false;
  double _current_cd = 1.0;
  double _initial_wait_time = 0.0;
  Enemy* parent = nullptr;
  eng::NodeRef<FighterBase> player_ref;

  virtual void init(Enemy* parent);
  // One logic tick of `delta` seconds.
  virtual void physics_process(double delta);
  bool in_fire_range() const;
  bool is_firing() const { return _is_fire; }
  // Said at the moment an attack strikes (a diagnostic line only).
  void fire();
  void animation_finished();
  static bool is_between(double number, double min_value, double max_value, bool including = true);

 protected:
  // Whole-number distance to the player (truncated); none without a player.
  bool player_distance(double& out) const;
  // Steps 1 and 2 of a tick; false while the initial wait lasts.
  bool wait_and_cool(double delta);
  void try_fire();
};

class WarningAttack : public AttackLogic {
 public:
  double warning_range = 500.0;
  bool _warninged = false;

  void physics_process(double delta) override;
  bool in_warning_range() const;
};

}  // namespace kel
