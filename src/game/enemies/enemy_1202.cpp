/*
 * Runs a melee monster that can also catch and throw back a disc cutter. Its swing is the shared
 * melee_swing task, with the hitbox switched on by the skeleton's "fire" event. catch_cutter
 * starts catch_task, which plays the hold and the throw one after the other and ends in
 * throw_cutter. catching_cutter keeps the two apart on the shared attack track.
 */
#include "game/enemies/enemy_1202.h"

#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1202::Enemy1202() : OperatorEnemy("CUTTER_MAN", "Enemy1202") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<AttackLogic>();
  attack->cooldown = 1.5;
  attack->fire_range_max = 130;
  attack_logic = std::move(attack);
}

void Enemy1202::on_ready() {
  EnemyBase::on_ready();
  weapon_.arm(*this);
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
}

void Enemy1202::animate_fire() {
  start(melee_swing(this, &weapon_, {.animation = "attack1", .empty_track_after = true}));
}

void Enemy1202::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  if (event != "fire" || catching_cutter || !weapon_.hitbox() || !attack_logic) return;
  weapon_.set_on(true);
}

void Enemy1202::catch_cutter() {
  // A second cutter that arrives during a catch is refused, so only one catch_task runs at a time.
  if (is_destroyed || catching_cutter) return;
  start(catch_task());
}

eng::Task<> Enemy1202::catch_task() {
  catching_cutter = true;
  _move_locked = true;
  _current_movement = {};
  set_velocity({});
  // A swing under way strikes no more.
  weapon_.set_on(false);
  const int track = Constant::TRACK::ATTACK1;
  eng::TrackEntryRef hold = set_animation("hold", false, track);
  // Sent as soon as the hold begins, before any wait, so listeners hear of the catch and not of
  // its end.
  catched_cutter.emit();
  if (const double t = hold ? hold->animation_end() : 0.0; t > 0) co_await wait_seconds(t);
  // The monster may have died during the wait. The sequence then stops here or after the swing,
  // and throwed_cutter is not sent.
  if (is_destroyed) co_return;
  eng::TrackEntryRef swing = set_animation("attack2", false, track);
  if (const double t = swing ? swing->animation_end() : 0.0; t > 0) co_await wait_seconds(t);
  if (is_destroyed) co_return;
  throw_cutter();
}

void Enemy1202::throw_cutter() {
  // Flags and track are reset before the signal, so a listener finds the monster ready for another
  // catch.
  catching_cutter = false;
  _move_locked = false;
  set_empty_animation(Constant::TRACK::ATTACK1);
  throwed_cutter.emit();
}

void Enemy1202::destroy() {
  weapon_.free_bone();
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1202::build() {
  auto e = build_enemy<Enemy1202>(1202, {.fill = eng::Color::hex(0x7f8c99), .outline = eng::Color::hex(0xe0e4e8),
                                         .outline_shape = EnemyStyle::Outline::hexagon});
  e->weapon().attach(*e, "weapon", 56);
  return e;
}

}  // namespace kel
