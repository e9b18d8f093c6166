// Map hazards: objects of the arena that hurt the hero on their own (saw blades, emitters,
// leaking pipes, fire pools, steam pipes, drones). The wave spawner instances one from its
// scene, calls `setup(damage, pos)` and adds it to an effect layer; from then on it works
// in per-frame updates, without the monsters' physics tick. Its entity is a plain attribute
// set holding the damage in one attribute (every other at its default) with an empty buff
// store, bound to the node; removing the entity frees the node. At a stage end the battle
// calls `_destroy()` on what is left on the effect layers.
//
// Hazards that are worked by a monster find one in the operator's group (see
// hazard_operator.h): the monsters there that live and are not claimed, shuffled, the
// first taken when it has an entity.
#pragma once

#include <functional>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/ecs/component.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/fighter_base.h"
#include "game/combat/player_attr.h"

namespace kel {

class HazardOperator;

// The area bullets and hazards keep to: the room in play shrunk by (100, 220) on each side.
struct HazardBounds {
  eng::Vec2 min;
  eng::Vec2 max;
  eng::Vec2 center() const { return (min + max) / 2.0; }
  // Strictly outside on any side.
  bool outside(eng::Vec2 p) const { return p.x < min.x || p.y < min.y || p.x > max.x || p.y > max.y; }
  // The turn that makes something set into the edge at `p` (its mouth up at rest) face
  // inward; on a corner the top or bottom edge decides.
  double edge_rotation(eng::Vec2 p) const;
};
HazardBounds hazard_bullet_bounds();

class MapHazard : public eng::Node2D, public eng::EntityNode, public Destroyable {
 public:
  MapHazard(std::string name, Attr damage_attr);
  ~MapHazard() override;

  eng::EntityId entity_id = eng::kNoEntity;
  bool is_destroyed = false;
  double damage = 0.0;

  // Before it enters the tree: the node at `pos`, its entity built.
  virtual void setup(double damage_value, eng::Vec2 pos);
  // Once: the entity removed (whose teardown frees the node), or the node freed without one.
  void _destroy() override;
  void destroy() override;

  Attr damage_attr() const { return damage_attr_; }

 protected:
  void build_entity(double damage_value);
  // What a hazard ends along with itself (its blade, its bullets), before its entity goes.
  virtual void end_parts() {}

 private:
  Attr damage_attr_;
  bool freed_ = false;
};

// An operator found in `group`: the node and what it offers, or both null. With
// `test_has_target` only unclaimed ones count. Claiming is up to the caller.
struct FoundOperator {
  eng::Node* node = nullptr;
  HazardOperator* op = nullptr;
};
FoundOperator find_operator(eng::Node& from, const std::string& group, bool test_has_target);

// A hazard's hold on the operator it found: the node's handle with what it offers, which is
// read only while the node lives.
class OperatorClaim {
 public:
  // Holds `found`; with `mark` its `has_target` is set (the disc cutter does not mark).
  void take(const FoundOperator& found, bool mark);
  // The operator while its node lives and it is not destroyed, else null.
  HazardOperator* get() const;
  eng::Node* node() const { return node_.get(); }
  // Held once, and now gone: freed or destroyed.
  bool lost() const { return held_ && !get(); }
  bool held() const { return held_; }
  // Finds a free operator in `group`, claims it (marked) and calls it over to `point`;
  // `arrived` runs once, when it is there (while `hazard` lives). False when none is free.
  bool call_over(eng::Node& hazard, const std::string& group, eng::Vec2 point, std::function<void()> arrived);
  // Gives it back (its `has_target` cleared when marked) and lets go.
  void release();
  // Lets go without a word to it.
  void forget();

 private:
  eng::NodeRef<eng::Node> node_;
  HazardOperator* op_ = nullptr;
  bool held_ = false;
  bool marked_ = false;
};

// The hero's aim point, or `fallback` without a hero.
eng::Vec2 hero_aim_point(eng::Vec2 fallback);

}  // namespace kel
