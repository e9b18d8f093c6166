/*
 * Flies the grenade from _physics_process until a counted hit or the room's bounds lead to
 * blast(), which swaps flight for a timed animation whose end calls destroy(). Both triggers meet
 * in blast(), where blasted_ lets just the first one through. The explosion is painted by _draw,
 * which reads the animation's position as its clock.
 */
#include "game/projectiles/enemy/grenade_bullet.h"

#include "engine/anim/animation_player.h"
#include "engine/render/canvas.h"
#include "game/combat/challenge_service.h"
#include "game/projectiles/enemy/base_trail.h"

namespace kel {

namespace {
constexpr double kBlastRadius = 110.0;
}

GrenadeBullet::GrenadeBullet() : EnemyRangeBase("GrenadeBullet") {
  add_parts(ShotSprite::Shape::grenade, eng::Color::hex(0x7d8f2a), 16);
  sprite_->radius = 13;
  destroy_manual = true;
  trail_ = eng::NodeRef<BaseTrail>(add_child(build_base_trail()));
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->create_animation("explosion", kBlast);
}

void GrenadeBullet::_ready() {
  EnemyRangeBase::_ready();
  player_->animation_finished.connect(this, [this](const std::string&) { destroy(); });
}

void GrenadeBullet::hit_effect(const DamageEvent& event) {
  EnemyRangeBase::hit_effect(event);
  blast();
}

void GrenadeBullet::blast() {
  if (blasted_) return;
  blasted_ = true;
  if (BaseTrail* t = trail_.get()) t->stop();
  if (sprite_) sprite_->hide();
  // With both callbacks off, the grenade no longer moves, tests the bounds or adds trail points.
  set_process(false);
  set_physics_process(false);
  player_->play("explosion", kBlastSpeed);
}

void GrenadeBullet::_process(double) {
  if (BaseTrail* t = trail_.get()) t->apppend_point(global_position());
}

void GrenadeBullet::_physics_process(double delta) {
  if (freed()) return;
  fly(delta);
  ChallengeService* c = combat::challenge();
  // The room looked up once, not once per edge (as ChallengeService::min_pos and max_pos do).
  const RoomBase* room = c ? c->current_room.get() : nullptr;
  // Without a room there are no bounds to leave, so only a hit can set it off.
  if (!room) return;
  const eng::Vec2 lo = room->position() + c->SAFE_PADDING;
  const eng::Vec2 hi = (room->position() + room->viewport) - c->SAFE_PADDING;
  const eng::Vec2 p = global_position();
  // Strict comparisons under one negation: a grenade exactly on an edge blasts too.
  if (!(p.x > lo.x && p.y > lo.y && p.x < hi.x && p.y < hi.y)) blast();
}

void GrenadeBullet::_draw(eng::Canvas& c) {
  if (!blasted_ || !player_->is_playing()) return;
  // Halfway, at 0.3 of 0.6, t is 0.5: the radius is 110 * 0.7 = 77 and the alpha 0.35.
  const double t = player_->current_animation_position() / kBlast;
  c.draw_circle({0, 0}, kBlastRadius * (0.4 + 0.6 * t),
                eng::Color{1.0f, 0.6f, 0.15f, static_cast<float>(0.7 * (1 - t))});
}

}  // namespace kel
