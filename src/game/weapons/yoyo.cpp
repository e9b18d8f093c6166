/*
 * Runs the spinning yoyo and the copies its attacks add. An attack sets the size and the reach,
 * switches the hitbox on, adds the copies and opens a timed window. weapon_process then spins the
 * weapon each frame, slides the string toward its wanted length and switches the hitbox off when
 * the windows report their end. Copies read their string length from the parent yoyo but count
 * their own time, and weapon_free ends them before the entity goes.
 */
#include "game/weapons/yoyo.h"

#include <algorithm>
#include <cmath>

#include "game/combat/combat_context.h"
#include "game/projectiles/yoyo_bullet.h"
#include "game/view/weapon_looks.h"

namespace kel {

namespace {

void clear_weapon_art(eng::SkeletonSprite& s) {
  s.set_attachment("gun", "");
  s.set_attachment("muzzle", "");
}

}  // namespace

// --- Yoyo

double Yoyo::string_length() const { return YoyoString::kRest + (reach_ - YoyoString::kRest) * extension_; }

void Yoyo::_ready() {
  // Its own entering step: no aim offset, no rescale; a range handed over before is taken.
  GunBase::init();
  rotate_speed = weapon_attr(WeaponAttr::rotate_speed);
  look_ = find_child_of_type<WeaponLook>(false);
  if (!muzzel_slot_) return;
  std::unique_ptr<YoyoBullet> b = build_yoyo_bullet();
  // The ids go in before the bullet enters the tree; the copies, whose bullet is made in the
  // constructor, have to repeat this in their _ready.
  b->setup(owner_id(), entity_id, damage_type());
  bullet_ = eng::NodeRef<YoyoBullet>(muzzel_slot_->add_child(std::move(b)));
}

void Yoyo::look(eng::Vec2) {
  update_scale();
  update_idle_angle();
}

void Yoyo::atk(eng::Node* target) {
  if (entity_id == eng::kNoEntity) return;
  const double size = area_scale();
  // Kept as well as applied, because update_scale rebuilds the scale from const_scale at the next
  // look.
  const_scale = size;
  set_scale({size, size});
  if (VictimNode* v = combat::victim_of(target)) {
    const double far = std::min(global_position().distance_to(v->victim_aim_position()), shape_radius);
    // The string lies in the scaled space of the weapon, so the distance is divided by the size:
    // 300 px at size 1.5 gives a reach of 200. A target closer than the rest length still gets 64.
    reach_ = std::max(YoyoString::kRest, far / std::max(1e-6, std::abs(size)));
  }
  if (WeaponHolder* h = holder()) h->fire_show();
  add_animation(0, "out", false);
  if (YoyoBullet* b = yoyo_bullet()) {
    // An attack inside an open window strikes again whatever the yoyo already touches.
    if (windows_.is_open()) b->set_disabled(true);
    b->set_disabled(false);
  }
  const int count = static_cast<int>(weapon_attr(WeaponAttr::bullet_count));
  const double alive = weapon_attr(WeaponAttr::alive_time);
  const std::string type = damage_type();
  // The yoyo itself counts as one: a bullet_count of 3 adds two copies, and 0 or 1 adds none.
  for (int i = 0; i + 1 < count; ++i) {
    std::unique_ptr<YoyoShow> copy = build_yoyo_show();
    copy->setup(owner_id(), entity_id, type, rotate_speed, alive);
    copy->set_rotation(rotation() + (i + 1) * 3.14 * 2 / count);
    add_child(std::move(copy));
  }
  // Opened last, so that the test above sees only the windows of earlier attacks.
  windows_.open(alive);
}

void Yoyo::weapon_process(double delta) {
  rotate(-rotate_speed);
  if (windows_.step(delta)) {
    add_animation(0, "back", false);
    if (YoyoBullet* b = yoyo_bullet()) b->set_disabled(true);
  }
  const double want = windows_.is_open() ? 1.0 : 0.0;
  const double step = YoyoString::kRate * delta;
  // Moves toward the wanted end without passing it. At 8 per second the full way takes 0.125 s;
  // halfway out with a reach of 200, the string is 64 + 136 * 0.5 = 132 px long.
  extension_ = want > extension_ ? std::min(want, extension_ + step) : std::max(want, extension_ - step);
  const double len = string_length();
  if (muzzel_slot_) muzzel_slot_->set_position({-len, 0});
  if (look_) look_->reach = len;
}

void Yoyo::weapon_free() {
  if (entity_id == eng::kNoEntity) return;
  windows_.clear();
  if (YoyoBullet* b = yoyo_bullet()) b->_destroy();
  for (const auto& c : children()) {
    if (auto* copy = dynamic_cast<YoyoShow*>(c.get())) copy->end();
  }
  WeaponBase::weapon_free();
}

// --- YoyoShow

YoyoShow::YoyoShow() : eng::SkeletonSprite("YoyoShow") {
  set_skeleton_data_res("weapon");
  clear_weapon_art(*this);
  look_ = make_child<WeaponLook>(WeaponLook::Kind::yoyo);
  slot_ = make_child<eng::Node2D>("muzzelSlot");
  slot_->set_position({-YoyoString::kRest, 0});
  std::unique_ptr<YoyoBullet> b = build_yoyo_bullet();
  b->set_name("YoYoBullet");
  bullet_ = eng::NodeRef<YoyoBullet>(slot_->add_child(std::move(b)));
}

void YoyoShow::setup(eng::EntityId from, eng::EntityId weapon, const std::string& type, double spin, double alive) {
  from_attr_id = from;
  weapon_id = weapon;
  damage_type = type;
  rotate_speed = spin;
  alive_time = alive;
}

void YoyoShow::_ready() {
  // Its yoyo entered the tree before it had the ids: its hitbox is set up again.
  if (YoyoBullet* b = yoyo_bullet()) {
    b->setup(from_attr_id, weapon_id, damage_type);
    b->set_hitbox();
    b->set_disabled(false);
  }
  add_animation(0, "out", false);
}

void YoyoShow::_process(double delta) {
  eng::SkeletonSprite::_process(delta);
  if (ended_) return;
  rotate(-rotate_speed);
  delta_sum_ += eng::to_nanos(delta);
  // The string runs as far as the yoyo's own.
  if (auto* yoyo = dynamic_cast<Yoyo*>(parent())) {
    const double len = yoyo->string_length();
    slot_->set_position({-len, 0});
    if (look_) look_->reach = len;
  }
  if (age() > alive_time) end();
}

void YoyoShow::end() {
  // Both the copy's own clock and the yoyo's weapon_free lead here, so a second call has to do
  // nothing.
  if (ended_) return;
  ended_ = true;
  add_animation(0, "back", false);
  if (YoyoBullet* b = yoyo_bullet()) {
    b->set_disabled(true);
    b->_destroy();
  }
  queue_free();
}

std::unique_ptr<YoyoShow> build_yoyo_show() { return std::make_unique<YoyoShow>(); }

}  // namespace kel
