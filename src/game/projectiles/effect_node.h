// The shape every damaging or buff-casting skill effect shares: a 2D node that is also an
// entity of its own, [C_Bullet, the node], bound at set-up. Its hitboxes are set up from
// that record when it enters the tree, with the node's own entity as the hitbox's bullet
// entity, so a hit the hitbox passes on comes back to `hit_target`. It ends once:
// `_destroy` marks it, switches the first hitbox off and removes the entity, and the
// entity's removal calls `destroy`, which frees the node. The layers' sweeps at a stage
// pass and a run reset call `_destroy` on what is left.
#pragma once

#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/ecs/component.h"
#include "game/combat/c_bullet.h"
#include "game/combat/damage_event.h"
#include "game/combat/fighter_base.h"

namespace eng {
class Shape2D;
}

namespace kel {

class Hitbox;

class EffectNode : public eng::Node2D, public eng::EntityNode, public BulletNode, public Destroyable {
 public:
  explicit EffectNode(std::string name = {});
  ~EffectNode() override;

  eng::EntityId entity_id = eng::kNoEntity;
  bool destroyed = false;

  // The record of a still-standing effect: speed 0, no direction, no weapon, no distance,
  // no bounces.
  static std::unique_ptr<C_Bullet> still_record(eng::EntityId attacker, const std::string& damage_type);
  // Makes and binds the entity (nothing outside a game world); its id.
  eng::EntityId make_entity(std::unique_ptr<C_Bullet> record);
  // The record while the effect lives.
  C_Bullet* bullet() const;

  Hitbox* hitbox() const { return hitbox_; }
  // Adds the (first) hitbox with one collision shape, on the player's side.
  Hitbox* add_hitbox(eng::Shape2D shape);
  // Sets a hitbox up from the record: attacker, damage type and weapon from it, the node's
  // entity as the bullet, the given kind and rate. Nothing once the entity has gone.
  void setup_hitbox(Hitbox& box, DamageEventType kind, double rate) const;

  void hit_target(const DamageEvent& event) override {}
  void _destroy() override;
  void destroy() override;

 protected:
  Hitbox* hitbox_ = nullptr;
};

// Adds an effect to the hub's effect layer now, or when the frame ends (for spawns made
// inside an overlap pass, which must not add areas to the world it is walking). Without a
// layer the effect is dropped, its entity with it.
void add_effect(std::unique_ptr<EffectNode> effect, bool at_frame_end = false);

}  // namespace kel
