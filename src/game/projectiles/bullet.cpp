/*
 * Holds the simple gun shots, which differ from the shared projectile only in a few overridden
 * steps, and the table that ties scene names to builders. A shot changes course by writing its
 * heading to the node and the bullet component and then turning its sprite. The builders attach
 * sprite and hitbox parts before handing the shot over. `register_projectile_scenes` also calls
 * the registration functions for bombs, buff areas and enemy projectiles, so one call covers them
 * all.
 */
#include "game/projectiles/bullet.h"

#include <vector>

#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "game/combat/c_bullet.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/boomerang_bullet.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/laser_baby_bullet.h"
#include "game/projectiles/laser_bullet.h"
#include "game/projectiles/melee_bullet.h"
#include "game/projectiles/poison_baby_bullet.h"
#include "game/projectiles/snake_bullet.h"
#include "game/projectiles/spray_bullet.h"
#include "game/projectiles/yoyo_bullet.h"

namespace kel {

namespace {

const eng::Color kGunShot{1.0f, 0.86f, 0.25f};

template <typename T>
std::unique_ptr<T> build_shot(ShotSprite::Shape shape, eng::Color color, double hit_radius) {
  auto p = std::make_unique<T>();
  p->add_parts(shape, color, hit_radius);
  return p;
}

}  // namespace

void Bullet::hit_effect(const DamageEvent& event) {
  // Uses the sprite's own rotation where there is one, since a spinning shot's sprite no longer
  // points along its heading.
  show_hit_effect(event, event.damage_type, sprite_ ? sprite_->rotation() : direction.angle());
}

// --- BulletIsPistol

void BulletIsPistol::init() {
  set_pierce_count(100);
  // The point the shot returns to, so the shot must already be in position when `init` runs.
  start_ = global_position();
}

void BulletIsPistol::frame_step(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  if (!returning_) {
    distance -= step;
    translate(direction * step);
    // Tested after the move: with 10 px of budget left and a 25 px step, the shot still flies the
    // full 25 px and turns back on the next frame.
    if (distance < 0) returning_ = true;
    return;
  }
  // Home is the fixed starting point, not the shooter, so the shot comes back to the same place
  // even if the shooter has walked off.
  direction = global_position().direction_to(start_);
  if (C_Bullet* b = bullet()) b->direction = direction;
  turn_sprite();
  translate(direction * step);
  if (global_position().distance_to(start_) < kHomeRadius) _destroy();
}

// --- FootBullet

void FootBullet::init() { set_pierce_count(100); }

// --- RangeBabyBullet

void RangeBabyBullet::physics_step(double) {
  // One radian per physics step whatever the delta, so the spin rate follows the physics rate.
  if (sprite_) sprite_->rotate(1.0);
}

// --- TrackBullet

void TrackBullet::hit_target(const DamageEvent& event) {
  if (destroyed) return;
  track_count -= 1;
  std::vector<eng::Node*> live;
  if (eng::SceneTree* t = tree()) {
    for (eng::Node* n : t->get_nodes_in_group("ENEMY")) {
      VictimNode* v = combat::victim_of(n);
      // The enemy just hit is left out, otherwise the bullet could pick the target it is already
      // touching.
      if (!v || v->victim_destroyed() || v->victim_entity_id() == event.target) continue;
      live.push_back(n);
    }
  }
  if (!live.empty()) {
    // Both ends of the range are included, hence the minus 1; the test for an empty list above
    // keeps the range from becoming 0 to -1.
    const auto i = static_cast<size_t>(eng::global_rng().randi_range(0, static_cast<int64_t>(live.size()) - 1));
    VictimNode* v = combat::victim_of(live[i]);
    // An enemy whose entity is already gone gives no new heading, and the hit cannot end
    // the bullet either.
    if (!combat::find_entity(v->victim_entity_id())) return;
    direction = global_position().direction_to(v->victim_aim_position());
    if (C_Bullet* b = bullet()) b->direction = direction;
    turn_sprite();
  }
  // Compares with `<=` because the early return above can let the count reach zero without ending
  // the bullet; the next hit then takes it below zero.
  if (track_count <= 0) _destroy();
}

// --- scenes

std::unique_ptr<Bullet> build_bullet() { return build_shot<Bullet>(ShotSprite::Shape::streak, kGunShot, 12); }

std::unique_ptr<BulletIsPistol> build_bullet_is_pistol() {
  return build_shot<BulletIsPistol>(ShotSprite::Shape::disc, {0.55f, 0.95f, 1.0f}, 16);
}

std::unique_ptr<FootBullet> build_foot_bullet() {
  return build_shot<FootBullet>(ShotSprite::Shape::disc, {1.0f, 0.6f, 0.3f}, 30);
}

std::unique_ptr<RangeBabyBullet> build_range_baby_bullet() {
  return build_shot<RangeBabyBullet>(ShotSprite::Shape::disc, {0.6f, 1.0f, 0.5f}, 12);
}

std::unique_ptr<TrackBullet> build_track_bullet() {
  return build_shot<TrackBullet>(ShotSprite::Shape::streak, {1.0f, 0.45f, 0.9f}, 12);
}

// The strings are the keys under which scenes are found, so renaming one means changing whoever
// asks for it. A new kind of shot needs its own line here or in one of the three functions called
// at the end.
void register_projectile_scenes(eng::SceneRegistry& reg) {
  reg.add("projectiles/bullet", [] { return build_bullet(); });
  reg.add("projectiles/bullet_is_pistol", [] { return build_bullet_is_pistol(); });
  reg.add("projectiles/foot_bullet", [] { return build_foot_bullet(); });
  reg.add("projectiles/range_baby_bullet", [] { return build_range_baby_bullet(); });
  reg.add("projectiles/track_bullet", [] { return build_track_bullet(); });
  reg.add("projectiles/blow_arrow_bullet/blow_arrow_bullet", [] { return build_blow_arrow_bullet(); });
  reg.add("projectiles/boomerang_bullet/boomerang_bullet", [] { return build_boomerang_bullet(); });
  reg.add("projectiles/yoyo_bullet/yoyo_bullet", [] { return build_yoyo_bullet(); });
  reg.add("projectiles/laser_bullet/laser_bullet", [] { return build_laser_bullet(); });
  reg.add("projectiles/laser_bullet/laser_bullet_attached", [] { return build_laser_bullet_attached(); });
  reg.add("projectiles/melee_bullet/melee_bullet_base", [] { return build_melee_bullet_base(); });
  reg.add("projectiles/melee_bullet/melee_bullet_rod", [] { return build_melee_bullet_rod(); });
  reg.add("projectiles/spray_bullet/spray_bullet", [] { return build_spray_bullet(); });
  reg.add("projectiles/snake_bullet/snake_bullet", [] { return build_snake_bullet(); });
  reg.add("projectiles/laser_baby_bullet", [] { return build_laser_baby_bullet(); });
  reg.add("projectiles/poison_baby_bullet", [] { return build_poison_baby_bullet(); });
  register_bomb_scenes(reg);
  register_buff_area_scenes(reg);
  register_enemy_projectile_scenes(reg);
}

}  // namespace kel
