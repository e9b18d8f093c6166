// What areas and bodies share: collision layers and masks, and the collision shapes that
// give them their extent. An object joins its tree's physics world when it enters the
// tree and leaves it when it exits (also when an ancestor leaves); its shapes are the
// CollisionShape2D nodes that are its direct children. Whatever the world reads of an
// object (its transform or a shape's, layers, shapes, switches) tells the world when it
// changes, so that each step re-places only the objects that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/physics/shape_2d.h"

namespace eng {

class PhysicsWorld;
class CollisionShape2D;

class CollisionObject2D : public Node2D {
 public:
  enum class Kind : uint8_t { Area, StaticBody, CharacterBody };

  ~CollisionObject2D() override;

  Kind kind() const { return kind_; }
  bool is_area() const { return kind_ == Kind::Area; }
  bool is_body() const { return kind_ != Kind::Area; }

  // Layers this object is on, and layers it looks at (32 bits, layer 1 is bit 0).
  uint32_t collision_layer() const { return layer_; }
  void set_collision_layer(uint32_t layer);
  uint32_t collision_mask() const { return mask_; }
  void set_collision_mask(uint32_t mask);
  // By layer number, 1 to 32.
  bool get_collision_layer_value(int layer) const;
  void set_collision_layer_value(int layer, bool on);
  bool get_collision_mask_value(int layer) const;
  void set_collision_mask_value(int layer, bool on);

  // The world this object is in (null outside a tree), and its id there: ids grow with
  // every entry into the world and order every event and query result.
  PhysicsWorld* physics_world() const { return world_; }
  uint32_t physics_id() const { return id_; }
  // Shapes in the order they entered the tree (index = shape index of collisions).
  const std::vector<CollisionShape2D*>& shapes() const { return shapes_; }

 protected:
  CollisionObject2D(Kind kind, std::string name);

  // Ends this object's current overlaps: at the next step every overlap it takes part in
  // is reported as ended and, if it still holds, as begun again.
  void rearm_watching() {
    ++watch_epoch_;
    changed();
  }
  void rearm_seen() {
    ++seen_epoch_;
    changed();
  }
  // Something the world reads of this object changed: it is placed again.
  void changed();
  // Only its transform changed: placed again the way it was placed last time.
  void global_transform_changed() override;

 private:
  friend class PhysicsWorld;
  friend class CollisionShape2D;
  friend class Area2D;

  void on_enter_tree();
  void on_exit_tree();
  void attach_shape(CollisionShape2D* s);
  void detach_shape(CollisionShape2D* s);

  // What the notice of a move reads (world, slot, kind), together and first: right after
  // the node's rotation and scale, on a line that placing the object reads anyway, so that
  // a shot's move costs no line of its own.
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = 0;
  Kind kind_;
  // An area's switches (see Area2D), here on the line that placing an object reads anyway.
  bool monitoring_ = true;
  bool monitorable_ = true;
  bool continuous_ = false;
  uint32_t layer_ = 1;
  uint32_t mask_ = 1;
  uint32_t id_ = 0;
  uint32_t watch_epoch_ = 0;
  uint32_t seen_epoch_ = 0;
  std::vector<CollisionShape2D*> shapes_;
};

class CollisionShape2D : public Node2D {
 public:
  explicit CollisionShape2D(std::string name = {});
  CollisionShape2D(std::string name, Shape2D shape);
  ~CollisionShape2D() override;

  const Shape2D& shape() const { return shape_; }
  void set_shape(Shape2D shape);
  // A disabled shape touches nothing. Turning a shape off ends its owner's overlaps at the
  // next step; turning it on again begins them again, even when both happen between two
  // steps.
  bool disabled() const { return disabled_; }
  void set_disabled(bool disabled);

  // The area or body this shape belongs to (null outside a tree or without one).
  CollisionObject2D* collision_owner() const { return owner_; }
  int shape_index() const;

 private:
  friend class PhysicsWorld;
  friend class CollisionObject2D;

  void on_enter_tree();
  void on_exit_tree();
  void global_transform_changed() override;

  // Read whenever a turning shape is placed, with the switches that placing reads: all on
  // one line, so that the shape's kind and its sizes are not a line apart.
  alignas(64) Shape2D shape_;
  CollisionObject2D* owner_ = nullptr;
  uint32_t proxy_ = UINT32_MAX;
  bool disabled_ = false;
};

}  // namespace eng
