/*
 * Runs a strike as a timed window. atk works out the reach, switches the hitbox and its look on
 * and opens the window; weapon_process steps the windows, switches both off when step reports the
 * end, and slides the slot on each call. add_slot_hitbox has to run before init, which sets up and
 * connects only a hitbox that already exists.
 */
#include "game/weapons/slot_strike.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/projectile.h"
#include "game/view/weapon_looks.h"

namespace kel {

void SlotStrikeWeapon::add_slot_hitbox(eng::Shape2D shape, StrikeLook* look) {
  if (!muzzel_slot_) return;
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", std::move(shape));
  // Off from the start: switched off once in the tree it would strike for a frame first.
  box->set_disabled(true);
  hitbox_ = muzzel_slot_->add_child(std::move(box));
  look_ = look;
  if (look_) look_->hide();
}

void SlotStrikeWeapon::init() {
  shape_radius = SEARCH_RANGE;
  // The slot lies on the negative x axis, so a position of -64 is a length of 64.
  length_ = muzzel_slot_ ? -muzzel_slot_->position().x : 0.0;
  if (!hitbox_) return;
  hitbox_->setup({.fighter_entity_id = owner_id(), .damage_type = damage_type(), .weapon_entity_id = entity_id});
  hitbox_->hit_target.connect(this, [this](const DamageEvent& e) { on_hit(e); });
}

void SlotStrikeWeapon::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  if (looks_first()) look(v->victim_aim_position());
  const double s = weapon_attr(WeaponAttr::scale);
  if (const_scale != s) {
    const_scale = s;
    shape_radius = SEARCH_RANGE * s;
  }
  // The slot runs out to the target (in the weapon's own space), never past the search.
  const double size = std::max(1e-6, std::abs(const_scale));
  // The distance is in world pixels but the slot moves in the weapon's scaled space: at scale 2, a
  // target 300 px away needs a reach of 150. The floor on size keeps a scale of 0 from dividing by
  // zero.
  reach_ = std::min(global_position().distance_to(v->victim_aim_position()), shape_radius) / size;
  if (hitbox_) {
    // A window already open: what the hitbox holds is struck again.
    if (windows_.is_open()) hitbox_->set_disabled(true);
    hitbox_->set_disabled(false);
  }
  if (look_) look_->show();
  windows_.open(weapon_attr(WeaponAttr::alive_time));
  if (WeaponHolder* h = holder()) h->fire_show();
  set_animation(1, attack_animation(), false);
}

void SlotStrikeWeapon::weapon_process(double delta) {
  // Stepped before the slot moves, so the slot already heads back in the call that closes the
  // window.
  if (windows_.step(delta)) {
    if (hitbox_) hitbox_->set_disabled(true);
    if (look_) look_->hide();
  }
  if (!muzzel_slot_) return;
  // The rest length is also the minimum while striking: a target 40 px away leaves the slot at 64.
  const double want = windows_.is_open() ? std::max(kRest, reach_) : kRest;
  const double step = kReachSpeed * delta;
  // Moves by one step at most and stops exactly at the goal: with a delta of 0.02 the step is 60,
  // so from 64 toward 200 the length goes 124, 184, 200.
  length_ = want > length_ ? std::min(want, length_ + step) : std::max(want, length_ - step);
  muzzel_slot_->set_position({-length_, 0});
}

void SlotStrikeWeapon::on_hit(const DamageEvent& event) {
  if (event.damage_value() == 0 && event.event_type != DamageEventType::HIT_EVENT) return;
  if (!combat::find_entity(event.target)) return;
  if (VictimNode* v = combat::victim_of(event.target)) v->effect_hit_effect(damage_type(), event.pos, kNoRotation);
}

}  // namespace kel
