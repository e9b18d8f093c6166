/*
 * Stretches a damaging segment and its drawn line between a shooter and a fixed point. Setup
 * stores the ends and makes the damage record, which ready then uses to configure the hitbox. Each
 * physics step ages the beam, lays shape and line out again through one shared routine, and then
 * checks for the end.
 */
#include "game/projectiles/laser_baby_bullet.h"

#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/view/follower_looks.h"

namespace kel {

LaserBabyBullet::LaserBabyBullet() : StrikeNode(combat::spawn_name("LaserBabyBullet")) {
  line_ = make_child<BeamLine>();
  add_hitbox(eng::SegmentShape2D{});
  shape_ = hitbox_->find_child_of_type<eng::CollisionShape2D>(false);
}

eng::EntityId LaserBabyBullet::setup(eng::EntityId attacker, const std::string& damage_type, double rate,
                                     eng::Node* start, eng::Vec2 end) {
  start_ = eng::NodeRef<eng::Node>(start);
  source_ = dynamic_cast<BeamSource*>(start);
  damage_rate = rate;
  end_point = end;
  // A start node that is no BeamSource leaves both ends on the same point, so the beam has zero
  // length.
  near_ = source_ ? source_->beam_origin() : end;
  place_ends();
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
  return entity_id;
}

void LaserBabyBullet::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = damage_rate;
  place_ends();
}

void LaserBabyBullet::place_ends() {
  if (source_ && start_.valid()) near_ = source_->beam_origin();
  // The node sits on the near end; the segment and the line run from there to the far end.
  set_global_position(near_);
  const eng::Vec2 far = end_point - near_;
  if (shape_) shape_->set_shape(eng::SegmentShape2D{{0, 0}, far});
  if (line_) {
    line_->from = {0, 0};
    line_->to = far;
    // Fades linearly: at 0.15 s of 0.3 s the strength is 0.5. The closing step lays out before it
    // destroys, so the value can dip just below zero there.
    line_->strength = 1.0 - age() / alive_time;
  }
}

void LaserBabyBullet::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  place_ends();
  if (age_ns > eng::to_nanos(alive_time)) _destroy();
}

void LaserBabyBullet::hit_target(const DamageEvent& event) {
  if (event.damage_value() == 0) return;
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, kNoRotation);
}

std::unique_ptr<LaserBabyBullet> build_laser_baby_bullet() { return std::make_unique<LaserBabyBullet>(); }

}  // namespace kel
