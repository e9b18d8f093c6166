/*
 * Moves bodies by asking the physics world how far a motion can go, then applying the displacement
 * it reports to the node. Sliding chains several such motions: the part of the remainder that runs
 * along a contact becomes the next motion, while the velocity loses what pushes into it. The
 * contacts, flags and measured displacement of a slide stay in the body until the next one starts.
 */
#include "engine/physics/physics_body_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace eng {

double KinematicCollision2D::get_angle(Vec2 up) const {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
  double c = clamp(normal.dot(up.normalized()), -1.0, 1.0);
  return std::acos(c);
}

namespace {
// Moves a node by a global displacement, through its parent's basis so that an
// unscaled parent adds it exactly.
void displace(Node2D& n, Vec2 by) {
  if (by == Vec2{}) return;
  const Node* parent = n.parent();
  const CanvasItem* p = parent ? parent->as_canvas_item() : nullptr;
  if (!p) {
    n.set_position(n.position() + by);
    return;
  }
  // Only the inverse's basis applies, since a displacement must not pick up the parent's
  // translation. Under a parent scaled by 2, a global move of 10 becomes a local one of 5.
  Transform2D inv = p->get_global_transform().affine_inverse();
  n.set_position(n.position() + inv.basis_xform(by));
}
}  // namespace

std::optional<KinematicCollision2D> PhysicsBody2D::move_and_collide(Vec2 motion, bool test_only, double safe_margin) {
  PhysicsWorld* w = physics_world();
  if (!w) {
    // Without a world the whole motion is applied and no contact is looked for.
    if (!test_only) displace(*this, motion);
    return std::nullopt;
  }
  Vec2 moved;
  std::optional<KinematicCollision2D> hit = w->body_motion(this, nullptr, motion, std::max(0.0, safe_margin), moved);
  if (!test_only) {
    displace(*this, moved);
    // Comes after displace, so that the world is told once the node has its new position.
    w->body_moved(this);
  }
  return hit;
}

bool PhysicsBody2D::test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* out, double safe_margin) {
  PhysicsWorld* w = physics_world();
  if (!w) return false;
  Vec2 moved;
  std::optional<KinematicCollision2D> hit = w->body_motion(this, &from, motion, std::max(0.0, safe_margin), moved);
  // Without a hit, `out` keeps whatever it held before.
  if (hit && out) *out = *hit;
  return hit.has_value();
}

void PhysicsBody2D::add_collision_exception_with(const CollisionObject2D* other) {
  if (!other || has_collision_exception_with(other)) return;
  exceptions_.push_back(NodeRef<CollisionObject2D>(const_cast<CollisionObject2D*>(other)));
}

void PhysicsBody2D::remove_collision_exception_with(const CollisionObject2D* other) {
  // Also drops references that are no longer valid, so the list sheds dead entries here.
  std::erase_if(exceptions_, [other](const NodeRef<CollisionObject2D>& r) { return !r.valid() || r.get() == other; });
}

bool PhysicsBody2D::has_collision_exception_with(const CollisionObject2D* other) const {
  if (!other) return false;
  for (const auto& r : exceptions_) {
    if (r.get() == other) return true;
  }
  return false;
}

// --- CharacterBody2D

bool CharacterBody2D::move_and_slide() {
  PhysicsWorld* w = physics_world();
  return move_and_slide(w ? w->step_delta() : 1.0 / 60.0);
}

bool CharacterBody2D::move_and_slide(double delta) {
  collisions_.clear();
  on_wall_ = on_floor_ = on_ceiling_ = false;
  wall_normal_ = floor_normal_ = {};
  const Vec2 start = global_position();
  const Vec2 wanted = velocity_ * delta;
  Vec2 motion = wanted;
  // Only a hit needs the floor's slope limit: most slides of a crowd hit nothing.
  double cos_floor = 0.0;
  for (int i = 0; i < max_slides_; ++i) {
    // The first motion runs even when still: it pushes the body out of what it sinks into.
    if (i > 0 && motion.is_zero_approx()) break;
    std::optional<KinematicCollision2D> c = move_and_collide(motion, false, safe_margin_);
    if (!c) break;
    // The 0.01 widens the limit a little: at 45 degrees the threshold falls from 0.707 to 0.697,
    // which admits slopes up to about 45.8 degrees.
    if (collisions_.empty()) cos_floor = std::cos(floor_max_angle_) - 0.01;
    collisions_.push_back(*c);
    Vec2 n = c->normal;
    if (mode_ == MotionMode::Grounded && n.dot(up_) >= cos_floor) {
      on_floor_ = true;
      floor_normal_ = n;
    } else if (mode_ == MotionMode::Grounded && n.dot(-up_) >= cos_floor) {
      on_ceiling_ = true;
    } else {
      on_wall_ = true;
      wall_normal_ = n;
    }
    // A velocity already leaving the surface is kept whole. With normal (-1, 0), (100, 50) becomes
    // (0, 50), but (-100, 50) stays.
    if (velocity_.dot(n) < 0.0) velocity_ = velocity_.slide(n);
    // For a body at rest `wanted` is zero, so the test below ends the loop after the one push-out
    // pass.
    Vec2 slid = c->remainder.slide(n);
    // Never slide back against the wanted motion: in a corner the body stops.
    if (slid.dot(wanted) <= 0.0) break;
    motion = slid;
  }
  // Measured from positions, so it includes being pushed out of a solid and can be non-zero at
  // zero velocity.
  last_motion_ = global_position() - start;
  real_velocity_ = delta > 0.0 ? last_motion_ / delta : Vec2{};
  return !collisions_.empty();
}

KinematicCollision2D CharacterBody2D::get_slide_collision(int i) const {
  if (i < 0 || i >= get_slide_collision_count()) {
    log_error(cat("get_slide_collision: index ", i, " out of range (", collisions_.size(), " collisions)"));
    return {};
  }
  return collisions_[static_cast<size_t>(i)];
}

std::optional<KinematicCollision2D> CharacterBody2D::get_last_slide_collision() const {
  if (collisions_.empty()) return std::nullopt;
  return collisions_.back();
}

}  // namespace eng
