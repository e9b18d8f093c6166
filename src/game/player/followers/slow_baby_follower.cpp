/*
 * Drops an enemy buff area once per cycle while a battle is on; `state` remembers that the attack
 * look has to be undone when the battle ends.
 */
#include "game/player/followers/slow_baby_follower.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/buff_area.h"

namespace kel {

SlowBabyFollower::SlowBabyFollower() : FollowerBase(FollowerKind::slow) {}

bool SlowBabyFollower::set_cfg(const nlohmann::ordered_json& args, std::string* problem) {
  double cd = 0;
  if (!read_real(args, "atk_cd", &cd, problem)) return false;
  // Reached only after a successful read, so a failed one keeps the old cooldown.
  atk_cd = cd;
  return true;
}

void SlowBabyFollower::baby_move(double) {
  if (!combat::battle_on()) {
    // `state` stays 1 from a drop until the battle ends, so this reset runs once.
    if (state == 1) {
      if (sprite_) {
        sprite_->clear_track(1);
        sprite_->set_animation(0, "idle", true);
      }
      state = 0;
    }
    return;
  }
  if (!start_cycle(atk_cd)) return;
  std::unique_ptr<EnemyBuffHost> host = build_enemy_buff_host();
  host->set_hitbox_scale(kAreaScale);
  host->setup(global_position(), master_entity(), ALIVE_TIME, buffs);
  place_or_end(combat::effect_layer(), std::move(host));
  if (sprite_) sprite_->set_animation(1, "attack", false);
  state = 1;
}

}  // namespace kel
