/*
 * Moves short-lived melee hitboxes and keeps their drawn shapes in step with them. A carrier is
 * set up with course, scale and damage record, configures its hitbox on entering the tree, then
 * travels in physics steps while its look is refreshed in the process step. The extra slash
 * follows the same order of setup, ready and physics, but stays where it was placed while its box
 * slides. Both measure their age in integer nanoseconds and destroy themselves once it exceeds
 * their limit.
 */
#include "game/projectiles/melee_bullet.h"

#include <cmath>

#include "engine/anim/skeleton_sprite.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/projectile.h"
#include "game/view/weapon_looks.h"

namespace kel {

namespace {

// The carrier's blade: a bar across its reach, in front of where it starts.
constexpr eng::Vec2 kBladeSize{160, 40};
constexpr eng::Vec2 kBladeAt{110, 0};
// The extra slash's edge: a bar that slides down through the point it was placed above.
constexpr eng::Vec2 kSlashSize{170, 44};
constexpr eng::Vec2 kSlashStart{-60, -40};

}  // namespace

// --- MeleeBulletBase

MeleeBulletBase::MeleeBulletBase(std::string name) : StrikeNode(std::move(name)) {
  // The look's length is the reach to the box's far edge: 110 + 160 / 2 = 190 px from the
  // carrier's origin.
  look_ = make_child<StrikeLook>(StrikeLook::Kind::blade, eng::Vec2{kBladeAt.x + kBladeSize.x / 2, kBladeSize.y});
  add_hitbox(eng::RectangleShape2D{kBladeSize}, kBladeAt);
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
  // Does nothing until setup has made the bullet record, since the hitbox takes its configuration
  // from it.
  if (!hitbox_ || !bullet()) return;
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->desc.damage_const_rate = damage_const_rate;
}

void MeleeBulletBase::_ready() {
  // A carrier may enter the tree before setup, with no entity yet; its owner then has to call
  // setup and setup_hitbox itself.
  if (entity_id != eng::kNoEntity) setup_hitbox();
  show_look();
}

void MeleeBulletBase::show_look() {
  const bool on = hitbox_ && !hitbox_->disabled();
  if (look_ && look_->visible() != on) look_->set_visible(on);
}

void MeleeBulletBase::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, kNoRotation);
}

// After the physics step and the timers: a window opened or closed this frame is shown.
void MeleeBulletBase::_process(double) { show_look(); }

void MeleeBulletBase::_physics_process(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  delta_sum_ += eng::to_nanos(delta);
  // The budget decides whether a step is taken, not how long it is, so the last step is taken
  // whole. At 4000 px/s and 60 steps a second each step is about 66.7 px; a budget of 250 goes
  // 183, 116, 49, -17, which is four steps or about 267 px.
  if (distance > 0) {
    // Whole pixels: the fraction of each step is dropped.
    distance = static_cast<int>(std::trunc(distance - step));
    translate(direction * step);
  }
  // With is_time_destroy off the age still counts up, but the carrier stays after its budget is
  // spent until something else ends it.
  if (is_time_destroy && delta_sum_ > eng::to_nanos(alive_time)) _destroy();
}

// --- KatanaMore

KatanaMore::KatanaMore() : StrikeNode("KatanaMore") {
  skeleton_ = make_child<eng::SkeletonSprite>("SkeletonSprite");
  skeleton_->set_skeleton_data_res("weapon");
  // The weapon skeleton gives the slash its animation; the look is drawn apart.
  skeleton_->set_attachment("gun", "");
  skeleton_->set_attachment("muzzle", "");
  look_ = make_child<StrikeLook>(StrikeLook::Kind::crescent, kSlashSize);
  look_->set_position(kSlashStart);
  add_hitbox(eng::RectangleShape2D{kSlashSize}, kSlashStart);
}

void KatanaMore::setup(eng::Vec2 s, eng::Vec2 pos, eng::EntityId from, double const_rate,
                       const std::string& damage_type) {
  set_global_position(pos);
  const_damage_rate = const_rate;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, from, eng::kNoEntity, 0.0, damage_type, 0));
  set_scale(s);
}

void KatanaMore::_ready() {
  if (hitbox_) {
    setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
    hitbox_->desc.damage_const_rate = const_damage_rate;
  }
  if (skeleton_) {
    skeleton_->set_time_scale(0.8);
    skeleton_->set_animation(0, "attack", false);
  }
}

void KatanaMore::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, kNoRotation);
}

void KatanaMore::_physics_process(double delta) {
  if (destroyed) return;
  delta_sum_ += eng::to_nanos(delta);
  if (hitbox_) {
    if (auto* shape = hitbox_->find_child_of_type<eng::CollisionShape2D>(false)) {
      // The drop is per physics step and ignores delta, so ten steps lower the box by 50 px
      // whatever their length. The look copies the shape's position so that what is seen matches
      // what strikes.
      shape->translate({0, kShapeDrop});
      if (look_) look_->set_position(shape->position());
    }
  }
  if (delta_sum_ > eng::to_nanos(kAliveTime)) _destroy();
}

// --- scenes

std::unique_ptr<MeleeBulletBase> build_melee_bullet_base() { return std::make_unique<MeleeBulletBase>(); }
std::unique_ptr<MeleeBulletRod> build_melee_bullet_rod() { return std::make_unique<MeleeBulletRod>(); }
std::unique_ptr<KatanaMore> build_katana_more() { return std::make_unique<KatanaMore>(); }

}  // namespace kel
