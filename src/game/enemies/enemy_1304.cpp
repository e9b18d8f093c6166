/*
 * Throws fans of three screwdrivers, on foot or hung under a drone. Both ways of firing end in
 * fire(), which throws and schedules the next volley. hold() and unhold() switch between the two
 * states through holder_, hold_attack_anim and the movement locks, and physics_process follows the
 * drone while holder_ resolves.
 */
#include "game/enemies/enemy_1304.h"

#include "game/combat/c_role_attr.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1304::Enemy1304()
    : OperatorEnemy(
          "UAV_MAN", "Enemy1304",
          ThrowDesc{.path = "projectiles/enemy/screw_driver/screw_driver", .bullet_speed = 1000, .explosion_distance = 600}) {
  auto moves = std::make_unique<MoveKeepRange>();
  moves->keep_min_range = 450;
  move_logic = std::move(moves);
}

void Enemy1304::start_fire() {
  if (is_destroyed) return;
  // Without the attack animation the volley is thrown at once; otherwise the base runs its own
  // start and on_fire leads to the same fire().
  if (!hold_attack_anim) {
    fire();
    return;
  }
  SkeletalThrower::start_fire();
}

void Enemy1304::fire() {
  if (is_destroyed) return;
  if (const std::optional<eng::Vec2> aim = player_aim()) {
    const eng::Vec2 dir = weapon_point().direction_to(*aim);
    const double fan = eng::deg_to_rad(kFanDegrees);
    // If the aim lies at 30 degrees, the three leave at 40, 30 and 20 degrees, all measured from
    // one weapon point.
    for (double turn : {fan, 0.0, -fan}) throw_one(dir.rotated(turn));
  }
  schedule_next();
}

void Enemy1304::hold(eng::Node2D& drone, eng::Vec2 offset, double drone_damage) {
  C_RoleAttr* a = c_role_attr();
  if (is_destroyed || !a) return;
  a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
  // Its screwdrivers hurt with the drone's damage from now on.
  a->attr.set(Attr::melee_damage, drone_damage);
  damage_value = drone_damage;
  set_animation("hold", true, Constant::TRACK::ATTACK1);
  holder_ = eng::NodeRef<eng::Node2D>(&drone);
  hold_offset_ = offset;
  hold_attack_anim = false;
  _move_locked = true;
  can_not_move = true;
  _current_movement = {};
}

void Enemy1304::unhold() {
  // Does nothing when not held, so a second call is harmless; the locks set by hold() are lifted
  // only past this check.
  if (!holder_.valid()) return;
  holder_ = {};
  hold_attack_anim = true;
  _move_locked = false;
  can_not_move = false;
  if (!is_destroyed) set_empty_animation(Constant::TRACK::ATTACK1);
}

void Enemy1304::physics_process(double delta) {
  if (eng::Node2D* h = holder_.get()) {
    set_global_position(h->global_position() + hold_offset_);
    set_velocity({});
    // Skips the base's tick, which would otherwise move the monster on its own while it rides.
    return;
  }
  SkeletalThrower::physics_process(delta);
}

std::unique_ptr<Enemy> Enemy1304::build() {
  return build_enemy<Enemy1304>(1304, {.fill = eng::Color::hex(0x2ca0a0),
                                       .outline = eng::Color::hex(0x062a2a),
                                       .outline_shape = EnemyStyle::Outline::spikes});
}

}  // namespace kel
