#include "game/projectiles/melee_bullet.h"

#include <cmath>

#include "engine/core/scene_registry.h"
#include "engine/physics/shape_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/blow_arrow_bullet.h"

namespace kel {

namespace {
constexpr double kSceneRadius = 60.0;
}

MeleeBulletBase::MeleeBulletBase(std::string name) : EffectNode(std::move(name)) {}

void MeleeBulletBase::setup(eng::Vec2 dir, eng::Vec2, double dist, double alive, eng::EntityId from_attr_id,
                            eng::EntityId weapon_attr_id, const std::string& damage_type, double b_scale) {
  distance = static_cast<int>(dist);
  direction = dir;
  alive_time = alive;
  set_scale({b_scale, b_scale});
  make_entity(std::make_unique<C_Bullet>(speed, dir, from_attr_id, weapon_attr_id, dist, damage_type, 0));
  set_rotation(dir.angle());
}

void MeleeBulletBase::set_move_cfg(eng::Vec2 dir, double dis, eng::Vec2 offset) {
  distance = static_cast<int>(dis);
  direction = dir;
  set_position(position() + offset);
}

void MeleeBulletBase::setup_hitbox() {
  if (hitbox_) EffectNode::setup_hitbox(*hitbox_, battle_damage_type, damage_const_rate);
}

void MeleeBulletBase::_ready() {
  if (entity_id != eng::kNoEntity) setup_hitbox();
}

void MeleeBulletBase::_physics_process(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  age_ns += eng::to_nanos(delta);
  if (distance > 0) {
    distance = static_cast<int>(distance - step);
    set_position(position() + direction * step);
  }
  if (is_time_destroy && age_ns > eng::to_nanos(alive_time)) _destroy();
}

void MeleeBulletBase::hit_target(const DamageEvent& event) {
  if (!combat::find_entity(event.target)) return;
  if (VictimNode* v = combat::victim_of(event.target)) {
    C_Bullet* b = bullet();
    v->effect_hit_effect(b ? b->damage_type : event.damage_type, event.pos, kNoRotation);
  }
}

template <typename T>
std::unique_ptr<T> build_carrier(double radius) {
  auto c = std::make_unique<T>();
  c->add_hitbox(eng::CircleShape2D{radius});
  return c;
}

std::unique_ptr<MeleeBulletRod> build_melee_bullet_rod(double radius) { return build_carrier<MeleeBulletRod>(radius); }
std::unique_ptr<MeleeBulletBase> build_melee_bullet_base(double radius) {
  return build_carrier<MeleeBulletBase>(radius);
}

void register_melee_bullet_scenes(eng::SceneRegistry& reg) {
  reg.add("projectiles/melee_bullet/melee_bullet_base", [] { return build_melee_bullet_base(kSceneRadius); });
  reg.add("projectiles/melee_bullet/melee_bullet_rod", [] { return build_melee_bullet_rod(kSceneRadius); });
}

}  // namespace kel
