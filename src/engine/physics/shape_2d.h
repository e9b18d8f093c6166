// Collision shapes as plain values. Every shape is centred on its node's origin (a
// segment and a polygon are given in the node's own coordinates) and follows the node's
// transform: position, rotation and scale, the scale of every ancestor included.
#pragma once

#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/geometry.h"

namespace eng {

struct CircleShape2D {
  double radius = 10.0;
};

struct RectangleShape2D {
  Vec2 size{20.0, 20.0};  // full width and height
};

// Upright: the straight part runs along the local y axis; `height` is the whole length,
// both round ends included (never less than the diameter).
struct CapsuleShape2D {
  double radius = 10.0;
  double height = 30.0;
};

struct SegmentShape2D {
  Vec2 a{0.0, 0.0};
  Vec2 b{0.0, 10.0};
};

// The points may come in any order; the shape is their convex hull.
struct ConvexPolygonShape2D {
  std::vector<Vec2> points;
};

class Shape2D {
 public:
  enum class Type { Circle, Rectangle, Capsule, Segment, ConvexPolygon };

  Shape2D() : Shape2D(CircleShape2D{}) {}
  Shape2D(CircleShape2D c);  // NOLINT: each kind converts to a shape on purpose
  Shape2D(RectangleShape2D r);  // NOLINT
  Shape2D(CapsuleShape2D c);  // NOLINT
  Shape2D(SegmentShape2D s);  // NOLINT
  Shape2D(ConvexPolygonShape2D p);  // NOLINT

  Type type() const { return static_cast<Type>(v_.index()); }
  const CircleShape2D* as_circle() const { return std::get_if<CircleShape2D>(&v_); }
  const RectangleShape2D* as_rectangle() const { return std::get_if<RectangleShape2D>(&v_); }
  const CapsuleShape2D* as_capsule() const { return std::get_if<CapsuleShape2D>(&v_); }
  const SegmentShape2D* as_segment() const { return std::get_if<SegmentShape2D>(&v_); }
  const ConvexPolygonShape2D* as_polygon() const { return std::get_if<ConvexPolygonShape2D>(&v_); }

  // Places the shape with a transform. A circle or capsule under a non-uniform scale
  // becomes an ellipse-like outline, approximated by a 32-sided polygon (within 0.3 % of
  // the radius). A transform that flattens the plane (a zero scale) gives an empty shape.
  void place(const Transform2D& xform, geom::Convex& out) const;
  // The same placement at the origin, for a shape that moves without turning: place(t)
  // gives these points with t.origin added to each, to the last bit. False (and nothing
  // to reuse) when the placement is empty or takes a hull of the placed points, whose rounding
  // depends on where they are.
  bool place_offsets(Vec2 basis_x, Vec2 basis_y, geom::Convex& out) const;
  // Bounding box of the placed shape.
  Rect2 get_rect(const Transform2D& xform = {}) const;

  static bool overlaps(const Shape2D& a, const Transform2D& xa, const Shape2D& b, const Transform2D& xb);

 private:
  std::variant<CircleShape2D, RectangleShape2D, CapsuleShape2D, SegmentShape2D, ConvexPolygonShape2D> v_;
};

}  // namespace eng
