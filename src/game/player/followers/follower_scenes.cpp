// The follower scenes by the paths the follower buff rows name. Each is the kind's follower
// skeleton with its badge and a detection area watching enemy bodies; the melee follower
// also carries its melee carrier, the nut follower a bullet-blocking hurtbox on its swinging
// body.
#include <memory>

#include "engine/core/scene_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/hitbox.h"
#include "game/player/followers/laser_baby_follower.h"
#include "game/player/followers/melee_baby_follower.h"
#include "game/player/followers/nurse_baby_follower.h"
#include "game/player/followers/nut_baby_follower.h"
#include "game/player/followers/poison_baby_follower.h"
#include "game/player/followers/ranged_baby_follower.h"
#include "game/player/followers/slow_baby_follower.h"
#include "game/projectiles/melee_bullet.h"

namespace kel {

namespace {

// How far each kind sees enemies: the shooters across most of the screen, the melee one
// around the hero; the others do not look.
constexpr double kShooterReach = 700.0;
constexpr double kLaserReach = 900.0;
constexpr double kMeleeReach = 450.0;
constexpr double kIdleReach = 120.0;
constexpr double kNutBody = 40.0;

template <typename T>
std::unique_ptr<T> follower(const char* skeleton, double reach, eng::Vec2 body = {}) {
  auto f = std::make_unique<T>();
  f->add_parts(skeleton, reach, body);
  return f;
}

}  // namespace

void register_follower_scenes(eng::SceneRegistry& reg) {
  reg.add("follower/laser_baby/laser_baby_follower",
          [] { return follower<LaserBabyFollower>("follower_laser", kLaserReach); });
  reg.add("follower/melee_baby/melee_baby_follower", [] {
    auto f = follower<MeleeBabyFollower>("follower_melee", kMeleeReach);
    std::unique_ptr<MeleeBulletRod> rod = build_melee_bullet_rod();
    // Wherever the carrier's own shape sits, it is put over the follower's body.
    if (auto* s = rod->hitbox()->find_child_of_type<eng::CollisionShape2D>(false)) rod->set_position(-s->position());
    f->set_carrier(f->add_child(std::move(rod)));
    return f;
  });
  reg.add("follower/nurse_baby/nurse_baby_follower",
          [] { return follower<NurseBabyFollower>("follower_nurse", kIdleReach); });
  reg.add("follower/nut_baby/nut_baby_follower", [] {
    auto f = follower<NutBabyFollower>("follower_nut", kIdleReach, {NutBabyFollower::kOrbit, 0});
    f->add_hurtbox(kNutBody);
    return f;
  });
  reg.add("follower/poison_baby/poison_baby_follower",
          [] { return follower<PoisonBabyFollower>("follower_poison", kShooterReach); });
  reg.add("follower/ranged_baby/ranged_baby_follower",
          [] { return follower<RangedBabyFollower>("follower_ranged", kShooterReach); });
  reg.add("follower/slow_baby/slow_baby_follower",
          [] { return follower<SlowBabyFollower>("follower_slow", kIdleReach); });
}

}  // namespace kel
