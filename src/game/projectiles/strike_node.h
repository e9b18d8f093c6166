// What deals hits through a hitbox of its own entity without flying like a projectile: the
// melee carriers, the katana's extra slash, the yoyo's yoyo, the light gun's beams and the
// spray's cloud. Each is a node bound to an entity holding a C_Bullet (so the hits name
// the attacker, the weapon and the strike), ended once by `_destroy`: the hitbox goes off
// and the entity is removed, whose teardown frees the node.
#pragma once

#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/ecs/component.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/shape_2d.h"
#include "game/combat/c_bullet.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"

namespace eng {
class Area2D;
}

namespace kel {

class Hitbox;

class StrikeNode : public eng::Node2D, public eng::EntityNode, public BulletNode, public Destroyable {
 public:
  explicit StrikeNode(std::string name = {});
  ~StrikeNode() override;

  eng::EntityId entity_id = eng::kNoEntity;
  bool destroyed = false;

  Hitbox* hitbox() const { return hitbox_; }
  // The strike's record while its entity lives.
  C_Bullet* bullet() const {
    // The record of the entity this node made is kept: a shot reads it every frame, and the
    // look-up through the registry costs several cache lines a shot.
    if (entity_id != eng::kNoEntity && entity_id == record_id_) return record_;
    return combat::find<C_Bullet>(entity_id);
  }

  // Once: the end mark, the hitbox off, the entity removed (which frees the node).
  void _destroy() override;
  // The entity teardown frees the node.
  void destroy() override;
  void forget_entity() override;

 protected:
  // Builds the entity of the record and binds this node to it (nothing outside a world).
  void make_entity(std::unique_ptr<C_Bullet> record);
  // The hitbox child with one collision shape at `at`.
  Hitbox* add_hitbox(eng::Shape2D shape, eng::Vec2 at = {});
  // The hitbox named after the record: its attacker, damage type and weapon, this strike,
  // and the kind of hit (nothing without a record). A strike with a second box (a buff
  // area beside the damage area) names that one.
  void setup_hitbox_from_record(DamageEventType type) { setup_box_from_record(hitbox_, type); }
  void setup_box_from_record(Hitbox* box, DamageEventType type);
  // A second box beside the hitbox, with one collision shape.
  Hitbox* add_second_box(std::string name, eng::Shape2D shape);
  // Off and on again in one frame: every hurtbox inside takes one more hit.
  void rearm_hitbox();
  // Re-arms the hitbox each time another `period` seconds have passed, counted from the
  // steps handed in; a period of 0 never re-arms.
  void rearm_every(eng::Nanos step, double period);
  // The hit flash on the victim the event names, while its entity exists.
  static void show_hit_effect(const DamageEvent& event, const std::string& damage_type, double rotation);

  Hitbox* hitbox_ = nullptr;

 private:
  eng::Nanos rearm_ns_ = 0;
  // The record of the entity made by make_entity, while that entity lives.
  eng::EntityId record_id_ = eng::kNoEntity;
  C_Bullet* record_ = nullptr;
};

// An area that sees the monsters' bodies (the egg's trigger, the black hole's pull), as a
// child of `owner`.
eng::Area2D* add_enemy_detector(eng::Node* owner, double radius);

// Adds a strike, shot or tower (anything with an `entity_id`) to `parent` now; without a
// parent the entity is removed with it, so that no entity outlives its node.
template <class T>
T* place_or_end(eng::Node* parent, std::unique_ptr<T> node) {
  if (!node) return nullptr;
  if (!parent) {
    if (node->entity_id != eng::kNoEntity) {
      if (eng::EntityRegistry* r = combat::registry()) r->remove(node->entity_id);
    }
    return nullptr;
  }
  return parent->add_child(std::move(node));
}

// The same at the end of the frame (for what is made while the tree is being walked or an
// overlap pass runs). A parent gone by then frees the node, and the registry drops its
// entity with it.
template <class T>
void place_deferred(eng::Node* parent, std::unique_ptr<T> node) {
  if (!node) return;
  if (!parent) {
    place_or_end(parent, std::move(node));
    return;
  }
  auto held = std::make_shared<std::unique_ptr<T>>(std::move(node));
  parent->call_deferred([parent, held] { parent->add_child(std::move(*held)); });
}

}  // namespace kel
