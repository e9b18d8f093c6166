// A ray from the node's origin to `target_position` (in the node's own coordinates),
// cast again at the start of every physics step while enabled, and whenever
// force_raycast_update() is called. It reports the nearest object it meets.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"

namespace eng {

class CollisionObject2D;
class PhysicsWorld;

class RayCast2D : public Node2D {
 public:
  explicit RayCast2D(std::string name = {});
  ~RayCast2D() override;

  bool enabled() const { return enabled_; }
  // A disabled ray reports nothing until it is cast again.
  void set_enabled(bool on);
  Vec2 target_position() const { return target_; }
  void set_target_position(Vec2 p) { target_ = p; }
  uint32_t collision_mask() const { return mask_; }
  void set_collision_mask(uint32_t m) { mask_ = m; }
  bool get_collision_mask_value(int layer) const;
  void set_collision_mask_value(int layer, bool on);
  bool collide_with_areas() const { return with_areas_; }
  void set_collide_with_areas(bool on) { with_areas_ = on; }
  bool collide_with_bodies() const { return with_bodies_; }
  void set_collide_with_bodies(bool on) { with_bodies_ = on; }
  // The collision object this ray hangs under is skipped (on by default).
  bool exclude_parent() const { return exclude_parent_; }
  void set_exclude_parent(bool on) { exclude_parent_ = on; }
  // A ray starting inside a shape reports it at its origin, with a zero normal.
  bool hit_from_inside() const { return hit_from_inside_; }
  void set_hit_from_inside(bool on) { hit_from_inside_ = on; }

  void add_exception(const CollisionObject2D* o);
  void remove_exception(const CollisionObject2D* o);
  void clear_exceptions() { exceptions_.clear(); }

  void force_raycast_update();

  bool is_colliding() const { return colliding_ && collider_.valid(); }
  CollisionObject2D* get_collider() const;
  int get_collider_shape() const { return shape_; }
  Vec2 get_collision_point() const { return point_; }
  Vec2 get_collision_normal() const { return normal_; }

 private:
  friend class PhysicsWorld;
  void on_enter_tree();
  void on_exit_tree();

  PhysicsWorld* world_ = nullptr;
  Vec2 target_{0.0, 50.0};
  uint32_t mask_ = 1;
  bool enabled_ = true;
  bool with_areas_ = false;
  bool with_bodies_ = true;
  bool exclude_parent_ = true;
  bool hit_from_inside_ = false;
  std::vector<NodeRef<CollisionObject2D>> exceptions_;

  bool colliding_ = false;
  NodeRef<CollisionObject2D> collider_;
  int shape_ = -1;
  Vec2 point_;
  Vec2 normal_;
};

}  // namespace eng
