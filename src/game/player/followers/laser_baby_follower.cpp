/*
 * Each cycle starts a coroutine that waits out the charge and then fires one beam, so the follower
 * keeps moving while it charges.
 */
#include "game/player/followers/laser_baby_follower.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/laser_baby_bullet.h"

namespace kel {

LaserBabyFollower::LaserBabyFollower() : StrikingFollower(FollowerKind::laser, 2.0, 0.1) {}

void LaserBabyFollower::baby_move(double) {
  if (!start_cycle(atk_cd)) return;
  if (sprite_) sprite_->set_animation(1, "xuli", false);
  start(charge());
}

eng::Task<> LaserBabyFollower::charge() {
  co_await wait(kCharge);
  // The target is chosen after the wait, so an enemy that left or died out during the charge is
  // not aimed at.
  std::vector<eng::Node*> list = shuffled_enemies();
  // Nobody in reach: the charge runs out by itself.
  if (list.empty()) co_return;
  VictimNode* target = combat::victim_of(list.front());
  if (!target) co_return;
  const eng::Vec2 origin = beam_origin();
  const eng::Vec2 dir = origin.direction_to(target->victim_aim_position());
  const eng::Vec2 muzzle = origin + dir * kMuzzle;
  std::unique_ptr<LaserBabyBullet> beam = build_laser_baby_bullet();
  // The far end lies 10 + 2000 = 2010 px from the area's origin.
  beam->setup(master_entity(), "max_hp", damage_rate, this, muzzle + dir * kReach);
  place_or_end(combat::effect_layer(), std::move(beam));
  sound("sound_baby_laser");
  if (sprite_) sprite_->clear_track(1);
}

}  // namespace kel
