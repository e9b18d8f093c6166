/*
 * Combines a melee swing, ordered by the attack logic, with a charge run by a behavior tree
 * through the Charger methods. The two exclude each other from both sides: charge_held reports a
 * swing under way, and can_attack, cleared through set_can_attack, makes animate_fire give up at
 * once.
 */
#include "game/enemies/enemy_1208.h"

#include "engine/bt/behavior_tree.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1208::Enemy1208() : EnemyBase("Enemy1208") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<AttackLogic>();
  attack->cooldown = 2.0;
  attack->fire_range_max = 150;
  attack_logic = std::move(attack);
}

void Enemy1208::on_ready() {
  EnemyBase::on_ready();
  weapon_.arm(*this);
}

bool Enemy1208::charge_held() const { return attack_logic && attack_logic->is_firing(); }

void Enemy1208::animate_fire() {
  if (!can_attack) {
    // A refused attack must still be reported as finished, or the logic would wait for a swing
    // that never starts and charge_held could go on blocking the charge.
    if (attack_logic) attack_logic->animation_finished();
    return;
  }
  start(swing());
}

eng::Task<> Enemy1208::swing() {
  _move_locked = true;
  _current_movement = {};
  weapon_.set_on(true);
  const eng::TrackEntryRef e = set_animation("attack1", false, Constant::TRACK::ATTACK1);
  const double length = e ? e->animation_end() : 0.0;
  if (length > 0) co_await wait_seconds(length);
  // Hitbox and movement lock are released before the logic may order anything new.
  animate_fire_end();
  if (attack_logic) attack_logic->animation_finished();
}

void Enemy1208::animate_fire_end() {
  _move_locked = false;
  weapon_.set_on(false);
}

void Enemy1208::charge_windup_look() { set_animation("xuli", false, Constant::TRACK::RUN); }

void Enemy1208::charge_dash_look() {
  // The dash uses two tracks at once, legs on RUN and weapon on ATTACK1, both looping because its
  // length is not known here. charge_end_look has to clear both.
  set_animation("run_fast", true, Constant::TRACK::RUN);
  set_animation("attack2", true, Constant::TRACK::ATTACK1);
}

void Enemy1208::charge_end_look() {
  set_empty_animation(Constant::TRACK::RUN);
  set_empty_animation(Constant::TRACK::ATTACK1);
}

void Enemy1208::destroy() {
  // The weapon's bone is released before the base class takes the monster down.
  weapon_.free_bone();
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1208::build() {
  static const EnemyBody big{.body_radius = 38, .hurt_radius = 50};
  auto e = build_enemy<Enemy1208>(1208,
                                  {.fill = eng::Color::hex(0x8b2e2e),
                                   .outline = eng::Color::hex(0xf0c0c0),
                                   .outline_shape = EnemyStyle::Outline::double_ring,
                                   .radius = 54},
                                  big);
  e->weapon().attach(*e, "weapon", 60);
  auto tree = std::make_unique<eng::BehaviorTree>("BeehaveTree");
  tree->set_root(build_charge_tree());
  e->attach_behavior_tree(std::move(tree));
  return e;
}

}  // namespace kel
