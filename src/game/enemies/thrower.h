// What the own-clock throwers share: they throw whatever the distance to the hero, the
// next throw falling due 2 s after each release; no attack logic is involved. The frame-
// animated ones (1103, 1104) stand still through the throw and release from their
// $FirePosition, mirrored with their facing; the skeletal ones (1303, 1304) walk on while
// the attack plays on its own track and release from the weapon bone. A dying thrower's
// pending throw is dropped, and a throw asked of it after its death does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "game/enemies/enemy_base.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"

namespace kel {

// The throw of a kind: its projectile and the set-up numbers.
struct ThrowDesc {
  std::string path;
  double bullet_speed = 1000.0;         // px/s
  double explosion_distance = 99999.0;  // the range argument, px
  double scale = 1.0;
};

// The pending next throw, kept so that a death can drop it.
class ThrowClock {
 public:
  static constexpr double kAttackInterval = 2.0;  // s
  void schedule(Enemy& owner, double interval_s, std::function<void()> fn);
  void cancel();
  bool pending() const { return id_ != 0; }

 private:
  int64_t id_ = 0;
};

class FrameThrower : public EnemyFrame {
 public:
  static constexpr double kFireOffset = -60.0;
  FrameThrower(std::string name, ThrowDesc desc);

  ThrowDesc desc;
  double attack_interval = ThrowClock::kAttackInterval;
  bool attacking = false;
  double fire_offset_x = kFireOffset;  // read from $FirePosition when ready

  void on_ready() override;
  void start_fire();
  void _handle_attack_anim() override;
  void destroy() override;
  eng::Node2D* fire_position() const { return fire_position_; }
  const ThrowClock& clock() const { return clock_; }

 protected:
  // The release: one projectile toward the hero's aim point from `from`.
  virtual void release(eng::Vec2 from);
  // The scene's release point.
  void add_fire_position();

 private:
  eng::Task<> throw_task();
  eng::Node2D* fire_position_ = nullptr;
  ThrowClock clock_;
};

class SkeletalThrower : public EnemyBase {
 public:
  SkeletalThrower(std::string name, ThrowDesc desc);

  ThrowDesc desc;
  double attack_interval = ThrowClock::kAttackInterval;

  void on_ready() override;
  virtual void start_fire();
  void _handle_fire(const eng::TrackEntryRef& entry, const std::string& event);
  void destroy() override;
  const ThrowClock& clock() const { return clock_; }
  // Where the throws leave: the weapon bone.
  eng::Vec2 weapon_point() const;

 protected:
  // The skeleton's "fire" event: the throw and the next one scheduled.
  virtual void on_fire() = 0;
  // One projectile along `dir` from the weapon bone.
  void throw_one(eng::Vec2 dir);
  void schedule_next();

 private:
  ThrowClock clock_;
};

}  // namespace kel
