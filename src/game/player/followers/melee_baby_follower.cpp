/*
 * Replaces the shared frame with a state machine that follows, approaches and strikes. `_ready`
 * prepares the carrier with its hitbox closed, the strike state opens it, and a coroutine closes
 * it again. Losing the target in either later state leads back to following.
 */
#include "game/player/followers/melee_baby_follower.h"

#include <nlohmann/json.hpp>

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/melee_bullet.h"

namespace kel {

MeleeBabyFollower::MeleeBabyFollower() : StrikingFollower(FollowerKind::melee, 2.0, 0.25) {}

void MeleeBabyFollower::_ready() {
  FollowerBase::_ready();
  MeleeBulletRod* c = carrier();
  if (!c) return;
  // A carrier that stays on the follower: no travel, no life limit, extend damage from the
  // master's melee damage, closed until a strike.
  c->setup({}, {}, 0, 0, master_entity(), eng::kNoEntity, "melee_damage");
  c->set_hitbox_cfg(DamageEventType::EXTEND_DAMAGE, damage_rate);
  c->setup_hitbox();
  c->is_time_destroy = false;
  if (Hitbox* box = c->hitbox()) box->set_disabled(true);
}

// An open strike window is not shut here; its own coroutine still closes the hitbox. The cycle
// clock also keeps its value, so time spent on one target counts toward the first strike on the
// next.
void MeleeBabyFollower::back_to_following() {
  state = 0;
  target = {};
  if (sprite_) sprite_->set_animation(0, "idle", true);
}

void MeleeBabyFollower::frame_update(double delta) {
  switch (state) {
    case 0: {
      const eng::Vec2 home = master_aim();
      const double d = global_position().distance_to(home);
      const double stop = static_cast<double>(stop_distance);
      if (d <= stop) return;
      // Trailing speeds up with distance: at a stop distance of 100 and a distance of 150 it runs
      // at 200 x 1.5 = 300 px/s. The approach below uses the plain 200.
      move_toward(home, delta * to_enemy_speed * d / stop);
      std::vector<eng::Node*> list = shuffled_enemies();
      if (list.empty()) return;
      target = eng::NodeRef<eng::Node>(list.front());
      state = 1;
      return;
    }
    case 1: {
      VictimNode* t = combat::victim_of(target.get());
      if (!t) {
        back_to_following();
        return;
      }
      const eng::Vec2 aim = t->victim_aim_position();
      if (global_position().distance_to(aim) < HIT_RANGE) {
        state = 2;
        set_global_position(aim);
      } else {
        move_toward(aim, delta * to_enemy_speed);
      }
      return;
    }
    default: {
      atk_delta_ns += eng::to_nanos(delta);
      VictimNode* t = combat::victim_of(target.get());
      if (!t) {
        back_to_following();
        return;
      }
      // Placing it anew every frame keeps the follower on a moving target between strikes.
      set_global_position(t->victim_aim_position());
      if (!start_cycle(atk_cd)) return;
      if (MeleeBulletRod* c = carrier(); c && c->hitbox()) c->hitbox()->set_disabled(false);
      if (sprite_) sprite_->set_animation(0, "attack", false);
      ++open_windows_;
      start(close_window());
      return;
    }
  }
}

eng::Task<> MeleeBabyFollower::close_window() {
  co_await wait(kStrikeWindow);
  // With strikes 0.1 s apart, the first window's end finds the second still open, lowers the count
  // from 2 to 1 and leaves the hitbox on; the second one's end brings it to 0 and closes it.
  if (--open_windows_ > 0) co_return;
  if (MeleeBulletRod* c = carrier(); c && c->hitbox()) c->hitbox()->set_disabled(true);
}

void MeleeBabyFollower::_destroy() {
  if (MeleeBulletRod* c = carrier()) c->_destroy();
  FollowerBase::_destroy();
}

}  // namespace kel
