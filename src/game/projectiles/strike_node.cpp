/*
 * Binds a node to an entity whose record its hitbox is filled from, and takes both down together.
 * Order matters: make_entity comes first, since the hitbox set-up reads the record and the
 * entity's id, then any re-arming while the strike runs, then _destroy. The record's address is
 * kept beside the id it belongs to, so bullet() uses it only while the two ids agree.
 */
#include "game/projectiles/strike_node.h"

#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/area_2d.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

StrikeNode::StrikeNode(std::string name) : eng::Node2D(std::move(name)) {}

StrikeNode::~StrikeNode() = default;

void StrikeNode::make_entity(std::unique_ptr<C_Bullet> record) {
  eng::EntityRegistry* r = combat::registry();
  // Without a registry the record is freed on return and entity_id stays as it was.
  if (!r) return;
  entity_id = r->create(std::move(record));
  r->bind_node(entity_id, this);
  record_ = r->get<C_Bullet>(entity_id);
  record_id_ = record_ ? entity_id : eng::kNoEntity;
}

void StrikeNode::forget_entity() {
  // Both go together: a kept address would dangle once the entity's components are gone.
  record_id_ = eng::kNoEntity;
  record_ = nullptr;
}

Hitbox* StrikeNode::add_hitbox(eng::Shape2D shape, eng::Vec2 at) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  auto* s = box->make_child<eng::CollisionShape2D>("Shape", std::move(shape));
  s->set_position(at);
  hitbox_ = add_child(std::move(box));
  return hitbox_;
}

void StrikeNode::setup_box_from_record(Hitbox* box, DamageEventType type) {
  C_Bullet* b = bullet();
  if (!box || !b) return;
  box->setup({.fighter_entity_id = b->from_attr_entity_id,
                  .damage_type = b->damage_type,
                  .weapon_entity_id = b->weapon_attr_entity_id,
                  .bullet_entity_id = entity_id,
                  .damage_event_type = type});
}

Hitbox* StrikeNode::add_second_box(std::string name, eng::Shape2D shape) {
  auto box = std::make_unique<Hitbox>(std::move(name), HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", std::move(shape));
  return add_child(std::move(box));
}

void StrikeNode::rearm_every(eng::Nanos step, double period) {
  // A period of 0 would re-arm forever within one frame.
  const eng::Nanos p = eng::to_nanos(period);
  if (p <= 0) return;
  rearm_ns_ += step;
  if (rearm_ns_ > p) {
    // At most one re-arm a step, with the rest carried over: 0.52 s against a period of 0.5 s
    // leaves 0.02 s.
    rearm_ns_ -= p;
    rearm_hitbox();
  }
}

eng::Area2D* add_enemy_detector(eng::Node* owner, double radius) {
  auto area = std::make_unique<eng::Area2D>("Area2D");
  area->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
  // On no layer itself; it only looks for enemy bodies.
  area->set_collision_layer(0);
  area->set_collision_mask(CollisionLayer::ENEMY_BODY);
  return owner->add_child(std::move(area));
}

void StrikeNode::rearm_hitbox() {
  if (!hitbox_) return;
  hitbox_->set_disabled(true);
  // The box ends up on even if it was off before, so a caller first checks whether it should
  // strike.
  hitbox_->set_disabled(false);
}

void StrikeNode::show_hit_effect(const DamageEvent& event, const std::string& damage_type, double rotation) {
  if (!combat::find_entity(event.target)) return;
  if (VictimNode* v = combat::victim_of(event.target)) v->effect_hit_effect(damage_type, event.pos, rotation);
}

void StrikeNode::_destroy() {
  if (destroyed) return;
  destroyed = true;
  if (hitbox_) hitbox_->set_disabled(true);
  if (entity_id != eng::kNoEntity) {
    const eng::EntityId id = entity_id;
    // Cleared before the removal, whose teardown comes back to this node; the destroyed mark
    // likewise stops a second pass.
    entity_id = eng::kNoEntity;
    if (eng::EntityRegistry* r = combat::registry()) r->remove(id);
  }
}

void StrikeNode::destroy() {
  entity_id = eng::kNoEntity;
  // One that never reached a parent belongs to whoever holds it.
  if (is_inside_tree() || parent()) queue_free();
}

}  // namespace kel
