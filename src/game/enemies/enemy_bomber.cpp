/*
 * Supplies the common life of the bombers. The constructor turns Numbers into a WarningAttack,
 * on_ready starts the entrance, and blast() stops the monster for good and plays the bomb. fired_
 * guards that last step and is never reset.
 */
#include "game/enemies/enemy_bomber.h"

#include "engine/anim/animation_player.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

Bomber::Bomber(std::string name, Numbers numbers) : Enemy(std::move(name)), numbers_(numbers) {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = numbers_.cooldown;
  attack->fire_range_max = numbers_.fire_range;
  attack->warning_range = numbers_.warning_range;
  attack_logic = std::move(attack);
}

void Bomber::on_ready() {
  Enemy::on_ready();
  set_active(false);
  // The opposite test in entrance() makes sure the hitbox is armed at one of the two moments, not
  // both.
  if (numbers_.arm_at_ready && bomb_.hitbox) arm_monster_hitbox(*bomb_.hitbox, *this);
  start(entrance());
}

eng::Task<> Bomber::entrance() {
  co_await appear_then_run();
  if (!numbers_.arm_at_ready && bomb_.hitbox) arm_monster_hitbox(*bomb_.hitbox, *this);
  set_active(true);
}

void Bomber::animate_warning_start() { set_animation("attack_01", true, numbers_.warning_track); }
void Bomber::animate_warning_end() { set_empty_animation(numbers_.warning_track); }

bool Bomber::blast() {
  // Callers use the result to tell the first blast from a repeat, for instance to start a single
  // fuse.
  if (fired_) return false;
  fired_ = true;
  _play_died = false;
  _move_locked = true;
  _state_locked = true;
  _current_movement = {};
  look_target();
  set_animation("attack_02", false, Constant::TRACK::ATTACK2);
  if (bomb_.player) bomb_.player->play("bomb");
  return true;
}

}  // namespace kel
