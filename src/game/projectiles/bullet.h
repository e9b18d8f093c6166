// The small variants of the hero's projectile: the plain bullet of the guns and of splits,
// the returning pistol bullet and the piercing kick of two skills, the ranged follower's
// spinning bullet and the homing bullet. Each has its scene under projectiles/ with the
// same name; the build functions make that scene.
#pragma once

#include <memory>

#include "game/projectiles/projectile.h"

namespace kel {

// Shows the hit flash on whatever it hit.
class Bullet : public PlayerProjectile {
 public:
  using PlayerProjectile::PlayerProjectile;
  void hit_effect(const DamageEvent& event) override;
};

// Pierces 100 enemies; flies out until its budget is spent, then back to where it started,
// ending within 100 px of it. It neither bounces nor leaves the room.
class BulletIsPistol : public PlayerProjectile {
 public:
  static constexpr double kHomeRadius = 100.0;
  using PlayerProjectile::PlayerProjectile;
  void init() override;
  bool returning() const { return returning_; }
  eng::Vec2 start_position() const { return start_; }

 protected:
  void frame_step(double delta) override;

 private:
  eng::Vec2 start_;
  bool returning_ = false;
};

// Pierces 100 enemies; no hit flash.
class FootBullet : public PlayerProjectile {
 public:
  using PlayerProjectile::PlayerProjectile;
  void init() override;
};

// The ranged follower's bullet: a hit flash like the bullet; its sprite spins 1 rad a frame.
class RangeBabyBullet : public Bullet {
 public:
  using Bullet::Bullet;
  void physics_step(double delta) override;
};

// Turns toward another live enemy at every hit until its track count is used up.
class TrackBullet : public PlayerProjectile {
 public:
  using PlayerProjectile::PlayerProjectile;
  void set_track_cfg(int count) { track_count = count; }
  int track_count = 0;
  void hit_target(const DamageEvent& event) override;
};

std::unique_ptr<Bullet> build_bullet();
std::unique_ptr<BulletIsPistol> build_bullet_is_pistol();
std::unique_ptr<FootBullet> build_foot_bullet();
std::unique_ptr<RangeBabyBullet> build_range_baby_bullet();
std::unique_ptr<TrackBullet> build_track_bullet();

}  // namespace kel
