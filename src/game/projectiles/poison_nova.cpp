/*
 * Moves a damage box and a buff box of equal size along one line. `setup` builds the record that
 * `_ready` needs to fill both boxes, and the physics step spends the distance. A damaging hit only
 * silences the nova, so its node and entity last until the distance is gone.
 */
#include "game/projectiles/poison_nova.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

PoisonNova::PoisonNova() : StrikeNode(combat::spawn_name("PoisonNova")) {
  look_ = make_child<SkillLook>(SkillLookKind::poison_nova, kRadius);
  add_hitbox(eng::CircleShape2D{kRadius})->set_continuous(true);
  buff_box_ = add_second_box("HitboxBuff", eng::CircleShape2D{kRadius});
  buff_box_->set_continuous(true);
}

void PoisonNova::setup(eng::Vec2 dir, eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type,
                       double damage_rate, double dist, std::vector<std::string> buff_ids) {
  direction = dir;
  set_position(position);
  damage_const_rate = damage_rate;
  distance = dist;
  buffs = std::move(buff_ids);
  make_entity(std::make_unique<C_Bullet>(kSpeed, dir, attacker, eng::kNoEntity, dist, damage_type));
}

void PoisonNova::_ready() {
  set_rotation(direction.angle());
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = damage_const_rate;
  setup_box_from_record(buff_box_, DamageEventType::BUFF_HOST);
  buff_box_->desc.buffs = buffs;
  // Percent, so the buffs are cast without a chance roll failing, unlike the jacket's fraction.
  buff_box_->desc.const_prob_rate = 100;
}

// `spent` is set before anything else, so further hits reported for the same nova change nothing.
// `_physics_process` does not look at it and goes on moving the hidden node.
void PoisonNova::hit_target(const DamageEvent&) {
  if (spent) return;
  spent = true;
  hide();
  hitbox_->set_disabled(true);
  buff_box_->set_disabled(true);
}

void PoisonNova::_physics_process(double delta) {
  if (destroyed) return;
  const double step = delta * kSpeed;
  translate(direction * step);
  distance -= step;
  // A nova that struck nobody arrives here with its buff box still on, so it is switched off
  // before the end.
  if (distance < 0) {
    buff_box_->set_disabled(true);
    _destroy();
  }
}

std::unique_ptr<PoisonNova> build_poison_nova() { return std::make_unique<PoisonNova>(); }

}  // namespace kel
