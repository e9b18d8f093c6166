/*
 * Ties a node's life to that of its entity. make_entity creates the record and binds the node;
 * setup_hitbox reads the record back through entity_id, so it must come after. _destroy starts the
 * end from the node's side by removing the entity, and destroy finishes it by freeing the node.
 * add_effect hands an effect that is already set up to the layer.
 */
#include "game/projectiles/effect_node.h"

#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

EffectNode::EffectNode(std::string name) : eng::Node2D(std::move(name)) {}

EffectNode::~EffectNode() = default;

std::unique_ptr<C_Bullet> EffectNode::still_record(eng::EntityId attacker, const std::string& damage_type) {
  return std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type, 0);
}

eng::EntityId EffectNode::make_entity(std::unique_ptr<C_Bullet> record) {
  eng::EntityRegistry* r = combat::registry();
  if (!r) return eng::kNoEntity;
  entity_id = r->create(std::move(record));
  r->bind_node(entity_id, this);
  return entity_id;
}

C_Bullet* EffectNode::bullet() const { return combat::find<C_Bullet>(entity_id); }

Hitbox* EffectNode::add_hitbox(eng::Shape2D shape) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", std::move(shape));
  hitbox_ = add_child(std::move(box));
  return hitbox_;
}

void EffectNode::setup_hitbox(Hitbox& box, DamageEventType kind, double rate) const {
  C_Bullet* b = bullet();
  if (!b) return;
  box.setup({.fighter_entity_id = b->from_attr_entity_id,
             .damage_type = b->damage_type,
             .weapon_entity_id = b->weapon_attr_entity_id,
             .bullet_entity_id = entity_id,
             .damage_event_type = kind,
             .damage_const_rate = rate});
}

void EffectNode::_destroy() {
  if (destroyed) return;
  // Set before the removal below, which calls back into this node.
  destroyed = true;
  if (hitbox_) hitbox_->set_disabled(true);
  if (entity_id == eng::kNoEntity) return;
  // The member is cleared before the removal, so destroy and whatever it reaches no longer see a
  // live id; the copy keeps it for the call.
  const eng::EntityId id = entity_id;
  entity_id = eng::kNoEntity;
  if (eng::EntityRegistry* r = combat::registry()) r->remove(id);
}

void EffectNode::destroy() {
  entity_id = eng::kNoEntity;
  // One that never reached a layer belongs to whoever holds it.
  if (is_inside_tree() || parent()) queue_free();
}

void add_effect(std::unique_ptr<EffectNode> effect, bool at_frame_end) {
  if (!effect) return;
  eng::Node* layer = combat::effect_layer();
  if (!layer) {
    // The entity must not outlive its node.
    if (effect->entity_id != eng::kNoEntity) {
      // The removal calls destroy, which leaves a node without a parent alone, so the unique_ptr
      // still frees it on return.
      if (eng::EntityRegistry* r = combat::registry()) r->remove(effect->entity_id);
    }
    return;
  }
  if (!at_frame_end) {
    layer->add_child(std::move(effect));
    return;
  }
  // A lambda holding a unique_ptr cannot be copied; the shared_ptr around it makes the capture
  // copyable. The NodeRef covers a layer that is freed before the deferred call runs.
  auto held = std::make_shared<std::unique_ptr<EffectNode>>(std::move(effect));
  eng::NodeRef<eng::Node> ref(layer);
  layer->call_deferred([ref, held] {
    if (eng::Node* l = ref.get()) l->add_child(std::move(*held));
  });
}

}  // namespace kel
