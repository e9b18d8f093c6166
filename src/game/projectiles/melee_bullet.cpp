#include "game/projectiles/melee_bullet.h"

#include <cmath>

#include "engine/physics/shape_2d.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/blow_arrow_bullet.h"

namespace kel {

namespace {
constexpr double kHitRadius = 70.0;
}

MeleeBulletBase::MeleeBulletBase(std::string name) : StrikeNode(std::move(name)) {
  add_hitbox(eng::CircleShape2D{kHitRadius});
}

void MeleeBulletBase::setup(eng::Vec2 dir, eng::Vec2, double dist, double alive, eng::EntityId from,
                            eng::EntityId weapon, const std::string& damage_type, double b_scale) {
  distance = static_cast<int>(dist);
  direction = dir;
  alive_time = alive;
  set_scale({b_scale, b_scale});
  make_entity(std::make_unique<C_Bullet>(speed, dir, from, weapon, dist, damage_type, 0));
  set_rotation(dir.angle());
}

void MeleeBulletBase::set_move_cfg(eng::Vec2 dir, double dis, eng::Vec2 offset) {
  distance = static_cast<int>(dis);
  direction = dir;
  translate(offset);
}

void MeleeBulletBase::setup_hitbox() {
  if (!hitbox_ || !bullet()) return;
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->spec.damage_const_rate = damage_const_rate;
}

void MeleeBulletBase::_ready() {
  if (entity_id != eng::kNoEntity) setup_hitbox();
}

void MeleeBulletBase::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, kNoRotation);
}

void MeleeBulletBase::_physics_process(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  delta_sum_ += eng::to_nanos(delta);
  if (distance > 0) {
    // Whole pixels: the fraction of each step is dropped.
    distance = static_cast<int>(std::trunc(distance - step));
    translate(direction * step);
  }
  if (is_time_destroy && delta_sum_ > eng::to_nanos(alive_time)) _destroy();
}

std::unique_ptr<MeleeBulletBase> build_melee_bullet_base() { return std::make_unique<MeleeBulletBase>(); }
std::unique_ptr<MeleeBulletRod> build_melee_bullet_rod() { return std::make_unique<MeleeBulletRod>(); }

}  // namespace kel
