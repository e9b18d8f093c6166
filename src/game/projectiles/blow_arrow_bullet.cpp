/*
 * Runs a dart whose piercing is settled hit by hit. `setup` builds the bullet component and
 * `_ready` fills the hitbox from it, so `setup` has to come first. Each hit shows its effect and
 * then counts against the component's pierce limit.
 */
#include "game/projectiles/blow_arrow_bullet.h"

#include <nlohmann/json.hpp>

#include "engine/ecs/entity_registry.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/tables/row_access.h"

namespace kel {

BlowArrowBullet::BlowArrowBullet() {
  speed = kSpeed;
  turns_hitbox_ = false;
  ends_on_reset_ = false;
}

void BlowArrowBullet::setup(const ProjectileDesc& desc) {
  setup_base(desc);
  make_entity(std::make_unique<C_Bullet>(speed, direction, desc.shooter, desc.weapon, distance, desc.damage_type, 0));
}

void BlowArrowBullet::_ready() {
  Projectile::_ready();
  if (C_Bullet* b = bullet(); hitbox_ && b) hitbox_->setup(shot_hit_desc(*b));
}

void BlowArrowBullet::hit_target(const DamageEvent& event) {
  hit_effect(event);
  if (destroyed) return;
  C_Bullet* b = bullet();
  if (!b) return;
  // Counts first and compares after, so the limit is the number of hits survived: at 0 the first
  // hit ends the dart, at 2 the third does.
  b->pierce_count += 1;
  if (b->pierce_count > b->cfg_pierce_count) _destroy();
}

void BlowArrowBullet::hit_effect(const DamageEvent& event) {
  if (!combat::find_entity(event.target)) return;
  C_Bullet* b = bullet();
  if (VictimNode* v = combat::victim_of(event.target)) {
    v->effect_hit_effect(b ? b->damage_type : event.damage_type, event.pos, kNoRotation);
  }
}

// The record reaches the bullet only if this victim's buff store holds the buff named by
// `fire_condition`; a victim without a store changes nothing.
void BlowArrowBullet::set_attr(const nlohmann::ordered_json& record, BuffData&, eng::EntityId, eng::EntityId victim) {
  C_Buff* store = combat::find<C_Buff>(victim);
  if (!store || !store->has(text_of(record, "fire_condition"))) return;
  if (C_Bullet* b = bullet()) b->set_attr(record);
}

std::unique_ptr<BlowArrowBullet> build_blow_arrow_bullet() {
  auto p = std::make_unique<BlowArrowBullet>();
  p->add_parts(ShotSprite::Shape::dart, {0.55f, 1.0f, 0.35f}, 10);
  return p;
}

}  // namespace kel
