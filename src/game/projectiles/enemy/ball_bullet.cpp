/*
 * Steers the ball by rewriting direction; physics_step does not move it itself. The order to
 * return replaces the wall turns completely and aims anew on each step, so the ball follows a
 * thrower whose aim point moves. If the thrower is gone, the ball keeps its last direction.
 */
#include "game/projectiles/enemy/ball_bullet.h"

#include "engine/core/clock.h"
#include "game/combat/challenge_service.h"

namespace kel {

BallBullet::BallBullet() : EnemyRangeBase("BallBullet") {
  add_parts(ShotSprite::Shape::ball, eng::Color::hex(0x5b6470), 46);
  sprite_->radius = 44;
  destroy_manual = true;
}

void BallBullet::init() {
  if (sprite_) sprite_->set_rotation(0.0);
  if (FighterBase* h = hero()) player = eng::NodeRef<FighterBase>(h);
}

void BallBullet::physics_step(double) {
  if (freed()) return;
  const eng::Vec2 p = global_position();
  if (should_return_back) {
    FighterBase* a = _actor.get();
    if (!a) return;
    direction = p.direction_to(a->aim_position);
    if (!vectors_approx_equal(p, a->aim_position, kArrive)) return;
    // Emitted before the teardown, so listeners get the ball while it still stands.
    target_position_arrived.emit(this);
    _destroy();
    destroy();
    return;
  }
  ChallengeService* c = combat::challenge();
  if (!c || !c->current_room.valid()) return;
  const eng::Vec2 lo = c->bullet_min_pos();
  const eng::Vec2 hi = c->bullet_max_pos();
  // With bounds from 0 to 1000 on x, the band is x <= 125 or x >= 875.
  const bool band =
      p.x <= lo.x + kWallBand || p.x >= hi.x - kWallBand || p.y <= lo.y + kWallBand || p.y >= hi.y - kWallBand;
  const int64_t now = eng::clock().ticks_msec();
  // The wait gives the ball time to leave the band; without it, each step there would turn it
  // again.
  if (!band || now < next_bounce_ms_) return;
  if (FighterBase* h = player.get()) direction = p.direction_to(h->global_position());
  next_bounce_ms_ = now + kBounceMs;
  ++turns_;
}

}  // namespace kel
