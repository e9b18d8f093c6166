/*
 * Drives a melee monster whose strike is timed by its animation. animate_fire starts the swing,
 * the swing's "fire" event reaches _on_animation_event, and that handler fires the attack logic
 * and switches the weapon's hitbox on; animate_fire_end switches it off. The weapon is attached in
 * build and armed at the end of the entrance.
 */
#include "game/enemies/enemy_1302.h"

#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1302::Enemy1302() : Enemy("Enemy1302") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = 1.5;
  attack->fire_range_max = 140;
  attack->warning_range = 350;
  attack_logic = std::move(attack);
}

void Enemy1302::on_ready() {
  Enemy::on_ready();
  set_active(false);
  start(entrance());
}

eng::Task<> Enemy1302::entrance() {
  co_await appear_then_run();
  weapon_.arm(*this);
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
  set_active(true);
}

void Enemy1302::animate_fire() {
  start(melee_swing(this, &weapon_, {.animation = "attack", .empty_track_after = true}));
}

void Enemy1302::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  // Skips other events, and also a strike that arrives with no hitbox or no attack logic to use.
  if (event != "fire" || !weapon_.hitbox() || !attack_logic) return;
  attack_logic->fire();
  weapon_.set_on(true);
}

void Enemy1302::animate_warning_start() { set_animation("angry", true, Constant::TRACK::HEAD); }
void Enemy1302::animate_warning_end() { set_empty_animation(Constant::TRACK::HEAD); }

void Enemy1302::destroy() {
  weapon_.free_bone();
  Enemy::destroy();
}

std::unique_ptr<Enemy> Enemy1302::build() {
  auto e = build_enemy<Enemy1302>(1302, {.fill = eng::Color::hex(0xb04a2e), .outline = eng::Color::hex(0xffb347),
                                         .outline_shape = EnemyStyle::Outline::spikes});
  // Attached here, so the weapon has its bone before on_ready starts the entrance that arms it.
  e->weapon().attach(*e, "weapon", 60);
  return e;
}

}  // namespace kel
