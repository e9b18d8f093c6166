/*
 * Places a circular strike that does not move itself and ends once its age passes alive_time.
 * setup() makes the bullet record that _ready arms the hitbox from, so it has to run before the
 * node enters the tree.
 */
#include "game/projectiles/invisible_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

InvisibleBullet::InvisibleBullet() : StrikeNode(combat::spawn_name("InvisibleBullet")) {
  make_child<SkillLook>(SkillLookKind::invisible, kRadius);
  add_hitbox(eng::CircleShape2D{kRadius});
}

void InvisibleBullet::setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type,
                            double damage_rate) {
  set_position(position);
  damage_const_rate = damage_rate;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
}

void InvisibleBullet::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  // Set after the record has filled the hitbox, so that these two values stand.
  hitbox_->desc.damage_const_rate = damage_const_rate;
  hitbox_->desc.knockback_rate = 0.0;
}

void InvisibleBullet::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  // Without a record the event's own damage type picks the effect.
  show_hit_effect(event, b ? b->damage_type : event.damage_type, 0.0);
}

void InvisibleBullet::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  // Strictly greater: a frame that lands exactly on alive_time leaves it alive until the next one.
  if (age_ns > eng::to_nanos(alive_time)) _destroy();
}

std::unique_ptr<InvisibleBullet> build_invisible_bullet() { return std::make_unique<InvisibleBullet>(); }

}  // namespace kel
