// Bodies: solid objects that moving bodies stop at. StaticBody2D stays where its scene
// puts it (walls, scenery); CharacterBody2D is moved by its own code, one motion at a
// time, and stops at or slides along the bodies in its mask. Motions are swept, so a
// body never passes through a wall however fast it goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collision_object_2d.h"

namespace eng {

// One contact found by a motion.
struct KinematicCollision2D {
  NodeRef<CollisionObject2D> collider;
  uint32_t collider_id = 0;
  int collider_shape = -1;
  Vec2 position;   // contact point on the collider's surface
  Vec2 normal;     // unit, pointing from the collider towards the moving body
  Vec2 travel;     // how far the body moved in this motion
  Vec2 remainder;  // the part of the motion left over at the contact

  CollisionObject2D* get_collider() const { return collider.get(); }
  // Angle between the normal and the given up direction, radians.
  double get_angle(Vec2 up = {0.0, -1.0}) const;
};

class PhysicsBody2D : public CollisionObject2D {
 public:
  static constexpr double kDefaultSafeMargin = 0.08;

  // Moves the body by `motion` (global pixels) and stops at the first contact, keeping
  // `safe_margin` between the body and what it touches. A body found overlapping a
  // solid is first pushed out of it. With test_only nothing moves.
  std::optional<KinematicCollision2D> move_and_collide(Vec2 motion, bool test_only = false,
                                                       double safe_margin = kDefaultSafeMargin);
  // Whether the body, placed at `from` (a global transform), would hit something on the
  // way; the contact goes to `out` when given.
  bool test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* out = nullptr,
                 double safe_margin = kDefaultSafeMargin);

  // Objects this body never collides with (nor their bodies with it when they move).
  void add_collision_exception_with(const CollisionObject2D* other);
  void remove_collision_exception_with(const CollisionObject2D* other);
  bool has_collision_exception_with(const CollisionObject2D* other) const;

 protected:
  PhysicsBody2D(Kind kind, std::string name) : CollisionObject2D(kind, std::move(name)) {}

 private:
  friend class PhysicsWorld;
  std::vector<NodeRef<CollisionObject2D>> exceptions_;
};

class StaticBody2D : public PhysicsBody2D {
 public:
  explicit StaticBody2D(std::string name = {}) : PhysicsBody2D(Kind::StaticBody, std::move(name)) {}
};

class CharacterBody2D : public PhysicsBody2D {
 public:
  // Floating: seen from above, every contact is a wall. Grounded: contacts are sorted into
  // floor, wall and ceiling by `up_direction` and `floor_max_angle` (no snapping or slope
  // handling: nothing in a top-down game needs them).
  enum class MotionMode { Grounded, Floating };

  explicit CharacterBody2D(std::string name = {}) : PhysicsBody2D(Kind::CharacterBody, std::move(name)) {}

  Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v) { velocity_ = v; }
  MotionMode motion_mode() const { return mode_; }
  void set_motion_mode(MotionMode m) { mode_ = m; }
  Vec2 up_direction() const { return up_; }
  void set_up_direction(Vec2 up) { up_ = up.normalized(); }
  double floor_max_angle() const { return floor_max_angle_; }
  void set_floor_max_angle(double radians) { floor_max_angle_ = radians; }
  double safe_margin() const { return safe_margin_; }
  void set_safe_margin(double m) { safe_margin_ = m > 0.0 ? m : 0.0; }
  int max_slides() const { return max_slides_; }
  void set_max_slides(int n) { max_slides_ = n > 0 ? n : 1; }

  // Moves by velocity x delta, sliding along whatever it meets (up to max_slides
  // contacts). The velocity loses its part that pushes into each contact, so a body
  // walking straight into a wall ends with zero velocity. Returns whether anything was hit.
  bool move_and_slide(double delta);
  // The same with the world's physics step (1/60 s unless a main loop says otherwise).
  bool move_and_slide();

  int get_slide_collision_count() const { return static_cast<int>(collisions_.size()); }
  // Contact i of the last move_and_slide (an empty record when out of range).
  KinematicCollision2D get_slide_collision(int i) const;
  std::optional<KinematicCollision2D> get_last_slide_collision() const;

  bool is_on_wall() const { return on_wall_; }
  bool is_on_floor() const { return on_floor_; }
  bool is_on_ceiling() const { return on_ceiling_; }
  Vec2 get_wall_normal() const { return wall_normal_; }
  Vec2 get_floor_normal() const { return floor_normal_; }
  // What the last move_and_slide really did: its displacement and that over delta.
  Vec2 get_position_delta() const { return last_motion_; }
  Vec2 get_real_velocity() const { return real_velocity_; }

 private:
  Vec2 velocity_;
  MotionMode mode_ = MotionMode::Floating;
  Vec2 up_{0.0, -1.0};
  double floor_max_angle_ = kPi / 4.0;
  double safe_margin_ = kDefaultSafeMargin;
  int max_slides_ = 4;
  std::vector<KinematicCollision2D> collisions_;
  bool on_wall_ = false;
  bool on_floor_ = false;
  bool on_ceiling_ = false;
  Vec2 wall_normal_;
  Vec2 floor_normal_;
  Vec2 last_motion_;
  Vec2 real_velocity_;
};

}  // namespace eng
