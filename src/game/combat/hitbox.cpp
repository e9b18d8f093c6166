/*
 * Publishes a hit description on the physics layer of its side and relays the outcome. With an
 * empty mask and monitoring off, the box detects nothing: a hurtbox overlaps it, reads `desc` and
 * calls `hit`. That call tells the signal's listeners first, then the projectile.
 */
#include "game/combat/hitbox.h"

#include "engine/physics/collision_object_2d.h"
#include "game/combat/c_bullet.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"

namespace kel {

Hitbox::Hitbox(std::string name, HitSide side, bool damage_box) : eng::Area2D(std::move(name)) {
  if (damage_box) add_to_group("DamageBox");
  set_side(side);
  set_monitoring(false);
}

void Hitbox::set_side(HitSide side) {
  side_ = side;
  set_collision_layer(side == HitSide::player ? CollisionLayer::PLAYER_HITBOX : CollisionLayer::ENEMY_HITBOX);
  set_collision_mask(0);
}

void Hitbox::setup(HitDesc s) { desc = std::move(s); }

void Hitbox::set_disabled(bool d) {
  disabled_ = d;
  if (!is_ready()) return;  // _ready applies it
  // The call runs later, when the box may be gone, so it holds a NodeRef instead of `this`.
  call_deferred([ref = eng::NodeRef<Hitbox>(this), d] {
    if (Hitbox* h = ref.get()) {
      if (auto* s = h->find_child_of_type<eng::CollisionShape2D>(false)) s->set_disabled(d);
    }
  });
}

void Hitbox::apply_disabled() {
  if (auto* s = find_child_of_type<eng::CollisionShape2D>(false)) s->set_disabled(disabled_);
}

void Hitbox::_ready() { apply_disabled(); }

void Hitbox::hit(const DamageEvent& data) {
  hit_target.emit(data);
  if (desc.bullet_entity_id == eng::kNoEntity) return;
  // A result of 0 damage ends here, heard by listeners only; a HIT_EVENT goes on whatever its
  // damage.
  if (data.event_type != DamageEventType::HIT_EVENT && data.damage_value() == 0) return;
  eng::Node* node = combat::node_of(desc.bullet_entity_id);
  if (!node) return;
  if (BulletNode* b = combat::casts_of(node).bullet) b->hit_target(data);
}

}  // namespace kel
