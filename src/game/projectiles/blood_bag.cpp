/*
 * Follows a master node while it measures healing, then turns the gain into a bomb. `setup` stores
 * the healing total to count from; the physics step ages the bag, updates its fill stage at fixed
 * intervals and moves it. Past its alive time the step calls `burst`, and `burst_` keeps that from
 * happening twice.
 */
#include "game/projectiles/blood_bag.h"

#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/strike_node.h"
#include "game/view/skill_looks.h"

namespace kel {

BloodBag::BloodBag() : eng::Node2D(combat::spawn_name("BloodBag")) {
  look_ = make_child<SkillLook>(SkillLookKind::blood_bag, 34.0);
}

void BloodBag::setup(eng::EntityId attacker, double hp_add_total, double damage_rate, double seconds,
                     eng::Node2D* master) {
  from_attr_id = attacker;
  from_hp_add = hp_add_total;
  damage_const_rate = damage_rate;
  alive_time = seconds - 0.5;
  master_node = eng::NodeRef<eng::Node2D>(master);
}

// A total of 130 now against 118 at setup gives 12. Without round data the gain is 0.
double BloodBag::gain() const {
  const C_RoundData* rd = combat::player_round_data();
  return rd ? rd->get_number("hp_over_add") - from_hp_add : 0.0;
}

void BloodBag::burst() {
  if (burst_) return;
  burst_ = true;
  std::unique_ptr<BloodBomb> bomb = build_blood_bomb();
  bomb->setup(global_position(), from_attr_id, "hp_over_add", damage_const_rate);
  // Must come before the bomb enters the tree: its `init` copies the value into the hitbox during
  // `_ready`.
  bomb->set_damage_v(gain());
  place_deferred(combat::effect_layer(), std::move(bomb));
  queue_free();
}

void BloodBag::_physics_process(double delta) {
  if (burst_) return;
  age_ns += eng::to_nanos(delta);
  if (age_ns > eng::to_nanos(alive_time)) {
    burst();
    return;
  }
  show_ns_ += eng::to_nanos(delta);
  constexpr eng::Nanos kShow = static_cast<eng::Nanos>(kShowCd * eng::kNanosPerSecond);
  while (show_ns_ > kShow) {
    show_ns_ -= kShow;
    const double g = gain();
    // The two tests run in this order so that a jump in healing from 0 to 25 passes both stages in
    // one look. The stage never goes back.
    if (state == 0 && g > kShowHalf) {
      state = 1;
      track1 = "half";
    }
    if (state == 1 && g > kShowFull) {
      state = 2;
      track1 = "full";
    }
    if (look_) look_->stage = state;
  }
  eng::Node2D* master = master_node.get();
  if (!master) return;
  VictimNode* v = combat::victim_of(master);
  const eng::Vec2 point = (v ? v->victim_aim_position() : master->global_position()) + kOffset;
  const double d = global_position().distance_to(point);
  if (d <= kStopDistance) {
    speed = 0.0;
    return;
  }
  if (d > 100) {
    speed += 1.0;
  } else if (d > 75) {
    speed += 0.5;
  }
  // The step grows with distance: at 100 px and speed 60, a 1/60 s frame moves 2 px. Capping it at
  // `d` prevents overshooting the point.
  const double step = std::min(d, delta * speed * d / 50.0);
  set_global_position(global_position() + global_position().direction_to(point) * step);
}

std::unique_ptr<BloodBag> build_blood_bag() { return std::make_unique<BloodBag>(); }

}  // namespace kel
