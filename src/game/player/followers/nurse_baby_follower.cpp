/*
 * Heals from the per-frame hook in one go: the cycle check, the range check, the draw, the heal
 * and its effect all fall in the same frame, and only the return to the idle animation waits in a
 * coroutine.
 */
#include "game/player/followers/nurse_baby_follower.h"

#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/combat/heal_effect.h"

namespace kel {

NurseBabyFollower::NurseBabyFollower() : FollowerBase(FollowerKind::nurse) {}

bool NurseBabyFollower::set_cfg(const nlohmann::ordered_json& args, std::string* problem) {
  double cd = 0, range = 0;
  std::vector<double> list;
  if (!read_real(args, "atk_cd", &cd, problem) || !read_whole_list(args, "heal_list", &list, problem) ||
      !read_real(args, "heal_range", &range, problem)) {
    return false;
  }
  atk_cd = cd;
  heal_list = std::move(list);
  heal_range = range;
  return true;
}

void NurseBabyFollower::baby_move(double) {
  // The battle test comes first, so outside a battle the clock is not restarted and goes on
  // growing; a nurse that has waited long enough can heal on the first frame of the next battle.
  if (!combat::battle_on() || !start_cycle(atk_cd)) return;
  if (!(global_position().distance_to(master_aim()) < heal_range)) return;
  if (sprite_) sprite_->set_animation(0, "attack", false);
  // One element, each equally likely: the run's uniform list draw on the global generator.
  double amount = 0.0;
  // An empty list leaves the amount at 0 and avoids a draw from 0 to -1. Four entries draw an
  // index from 0 to 3.
  if (!heal_list.empty()) {
    const auto last = static_cast<int64_t>(heal_list.size()) - 1;
    amount = heal_list[static_cast<size_t>(eng::global_rng().randi_range(0, last))];
  }
  sound("sound_baby_nurse");
  const eng::EntityId hero = master_entity();
  if (C_RoleAttr* a = combat::find<C_RoleAttr>(hero)) a->hp_add(amount, hero);
  spawn_heal_effect(master_node.get(), kHealEffect);
  start(back_to_idle());
}

eng::Task<> NurseBabyFollower::back_to_idle() {
  co_await wait(kBackToIdle);
  if (sprite_) sprite_->set_animation(0, "idle", true);
}

}  // namespace kel
