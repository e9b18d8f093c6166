/*
 * Fires one bullet per cycle at the first entry of a shuffled enemy list, then leaves a coroutine
 * to take the attack overlay off track 1.
 */
#include "game/player/followers/ranged_baby_follower.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/bullet.h"

namespace kel {

RangedBabyFollower::RangedBabyFollower() : StrikingFollower(FollowerKind::ranged, 1.0, 0.25) {}

void RangedBabyFollower::baby_move(double) {
  if (!start_cycle(atk_cd)) return;
  std::vector<eng::Node*> list = shuffled_enemies();
  if (list.empty()) return;
  VictimNode* t = combat::victim_of(list.front());
  if (!t) return;
  // The bullet starts kMuzzle along the aim line: from an origin of (100, 50) with the target
  // straight to the right, at (110, 50).
  const eng::Vec2 origin = beam_origin();
  const eng::Vec2 dir = origin.direction_to(t->victim_aim_position());
  if (sprite_) sprite_->set_animation(1, "attack", false);
  std::unique_ptr<RangeBabyBullet> shot = build_range_baby_bullet();
  shot->setup({.dir = dir,
               .pos = origin + dir * kMuzzle,
               .shooter = master_entity(),
               .damage_type = "ranged_damage",
               .distance = kDistance,
               .battle_damage_type = DamageEventType::EXTEND_DAMAGE,
               .damage_const_rate = damage_rate});
  add_to_effect_layer(std::move(shot));
  sound("sound_baby_range");
  start(end_pose());
}

eng::Task<> RangedBabyFollower::end_pose() {
  co_await wait(kPose);
  // Tested again because the wait spans many frames.
  if (sprite_) sprite_->clear_track(1);
}

}  // namespace kel
