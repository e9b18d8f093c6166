/*
 * Each cycle picks a random enemy, plays the throw and leaves the spore itself to a coroutine that
 * aims again after the wind-up. A cycle with nobody in reach is spent without a throw.
 */
#include "game/player/followers/poison_baby_follower.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/poison_baby_bullet.h"

namespace kel {

PoisonBabyFollower::PoisonBabyFollower() : StrikingFollower(FollowerKind::poison, 2.0, 0.25) {}

void PoisonBabyFollower::baby_move(double) {
  if (!start_cycle(atk_cd)) return;
  std::vector<eng::Node*> list = shuffled_enemies();
  if (list.empty()) return;
  VictimNode* t = combat::victim_of(list.front());
  if (!t) return;
  if (sprite_) sprite_->set_animation(1, "attack", false);
  start(throw_spore(eng::NodeRef<eng::Node>(list.front()), t->victim_aim_position()));
}

// `aim` arrives as the target's position at the start and serves as the last resort. After the
// wait the target's present position replaces it; if the target is gone, a random enemy in reach
// does, and with none the spore flies at the old spot.
eng::Task<> PoisonBabyFollower::throw_spore(eng::NodeRef<eng::Node> target, eng::Vec2 aim) {
  co_await wait(kWindUp);
  if (VictimNode* t = combat::victim_of(target.get())) {
    aim = t->victim_aim_position();
  } else {
    std::vector<eng::Node*> list = shuffled_enemies();
    if (!list.empty()) {
      if (VictimNode* other = combat::victim_of(list.front())) aim = other->victim_aim_position();
    }
  }
  const eng::Vec2 origin = beam_origin();
  const eng::Vec2 dir = origin.direction_to(aim);
  std::unique_ptr<PoisonBabyBullet> spore = build_poison_baby_bullet();
  spore->setup(dir, master_entity(), eng::kNoEntity, "poison_damage", origin + dir * kMuzzle, kDistance);
  spore->set_hitbox_cfg(DamageEventType::HIT_EVENT, damage_rate);
  place_or_end(combat::effect_layer(), std::move(spore));
  sound("sound_baby_poison");
  if (sprite_) sprite_->clear_track(1);
}

}  // namespace kel
