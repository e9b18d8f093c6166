/*
 * Stretches a segment hitbox between a fixed point and a moving fighter. `setup` builds the record
 * and arms the box at once, and each physics step then fetches the fighter's position, reshapes
 * look and hitbox to match, and runs the re-arm timer.
 */
#include "game/projectiles/shadow_line.h"

#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

ShadowLine::ShadowLine() : StrikeNode(combat::spawn_name("ShadowLine")) {
  look_ = make_child<SkillLook>(SkillLookKind::shadow_line, 0.0);
  Hitbox* box = add_hitbox(eng::SegmentShape2D{{0, 0}, {0, 0}});
  segment_ = box->find_child_of_type<eng::CollisionShape2D>(false);
}

eng::EntityId ShadowLine::setup(eng::EntityId attacker, const std::string& damage_type, double damage_rate) {
  player_e_id = attacker;
  const_damage_rate = damage_rate;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = damage_rate;
  hero_end_ = global_position();
  return entity_id;
}

void ShadowLine::_physics_process(double delta) {
  if (destroyed) return;
  // If the hero's node cannot be found, the line keeps its last known end.
  if (eng::Node2D* hero = combat::node2d_of(combat::node_of(player_e_id))) hero_end_ = hero->global_position();
  // Both ends in the line's own frame: the marker at its origin.
  const eng::Vec2 far = to_local(hero_end_);
  if (look_) {
    look_->from = {};
    look_->to = far;
  }
  if (segment_) {
    // The shape is replaced only when the far end has moved, so a standing hero costs no new
    // shape.
    const eng::SegmentShape2D* now = segment_->shape().as_segment();
    if (!now || now->b.x != far.x || now->b.y != far.y) segment_->set_shape(eng::SegmentShape2D{{0, 0}, far});
  }
  // Switching on comes before the timer, so a box switched off below stays off until the next
  // step. With 0.02 s steps, step 50 reaches exactly 1.0 s and passes, step 51 switches it off and
  // step 52 on again.
  if (hitbox_->disabled()) hitbox_->set_disabled(false);
  delta_sum_ns += eng::to_nanos(delta);
  if (delta_sum_ns > eng::to_nanos(kResetEvery)) {
    delta_sum_ns = 0;
    hitbox_->set_disabled(true);
  }
}

std::unique_ptr<ShadowLine> build_shadow_line() { return std::make_unique<ShadowLine>(); }

}  // namespace kel
