// Narrow-phase geometry on placed shapes. Every shape the physics module knows is convex,
// and every one of them, once placed in the world, is a convex core (a point, a segment
// or a polygon) grown by a radius: a circle is a point with a radius, a capsule a segment
// with one, rectangles, segments and polygons have none. One set of exact routines on
// that form serves every pair of shapes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace eng::geom {

struct Aabb {
  Vec2 lo;
  Vec2 hi;
  // Closed boxes: touching boxes overlap, as touching shapes do.
  bool overlaps(const Aabb& o) const { return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y; }
  Aabb merged(const Aabb& o) const {
    return {{std::min(lo.x, o.lo.x), std::min(lo.y, o.lo.y)}, {std::max(hi.x, o.hi.x), std::max(hi.y, o.hi.y)}};
  }
  Aabb grown(double by) const { return {lo - Vec2{by, by}, hi + Vec2{by, by}}; }
  Aabb moved(Vec2 by) const { return {lo + by, hi + by}; }
};

// The vertices of a placed core. Up to eight live inside the object itself, so the
// overlap pass reads a shape without chasing a pointer; more go to the heap.
class Points {
 public:
  static constexpr size_t kInline = 8;

  Points() = default;
  // Copies only the points held: a shape's place is copied on every step of a moving body.
  Points(const Points& o) { *this = o; }
  Points& operator=(const Points& o) {
    if (this == &o) return *this;
    if (o.n_ <= kInline) {
      std::copy(o.inline_, o.inline_ + o.n_, inline_);
    } else {
      heap_.assign(o.heap_.begin(), o.heap_.begin() + static_cast<std::ptrdiff_t>(o.n_));
    }
    n_ = o.n_;
    return *this;
  }
  Points(Points&&) noexcept = default;
  Points& operator=(Points&&) noexcept = default;

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Vec2* data() { return n_ > kInline ? heap_.data() : inline_; }
  const Vec2* data() const { return n_ > kInline ? heap_.data() : inline_; }
  Vec2& operator[](size_t i) { return data()[i]; }
  const Vec2& operator[](size_t i) const { return data()[i]; }
  Vec2* begin() { return data(); }
  Vec2* end() { return data() + n_; }
  const Vec2* begin() const { return data(); }
  const Vec2* end() const { return data() + n_; }
  void clear() { n_ = 0; }
  void resize(size_t n) {
    if (n <= kInline && n_ <= kInline) {
      n_ = n;
    } else {
      resize_slow(n);
    }
  }
  void push_back(Vec2 p) {
    resize(n_ + 1);
    data()[n_ - 1] = p;
  }

 private:
  void resize_slow(size_t n);

  size_t n_ = 0;
  Vec2 inline_[kInline];
  std::vector<Vec2> heap_;
};

// A placed shape: the core's vertices in positive order (cross of consecutive edges > 0;
// clockwise on the y-down screen), 1 to n of them, and the radius around the core.
// No vertices means an empty shape that touches nothing (a zero scale, for example).
struct Convex {
  double radius = 0.0;
  Aabb box;
  bool is_box = false;  // the shape is exactly its bounding box (an unrotated rectangle)
  Points pts;

  bool empty() const { return pts.empty(); }
  // Recomputes `box` from the vertices and the radius; false when a coordinate is not
  // finite (such a shape is left out of the world).
  bool update_box();
};

// Signed distance between two shapes, a moved by `a_offset`: positive when apart,
// negative by the penetration depth when they overlap. `normal` is the unit direction
// from a towards b (moving a by -normal * -distance separates them); the points are the
// nearest points (or, when overlapping, the deepest point of a and its counterpart on
// b's surface).
struct Separation {
  double distance = 0.0;
  Vec2 normal{0.0, 1.0};
  Vec2 point_a;
  Vec2 point_b;
};

struct RayHit {
  double t = 0.0;  // fraction of the way from `from` to `to`
  Vec2 point;
  Vec2 normal;  // unit, facing the ray's start; zero for a hit from inside
};

// Where shape a, moving by `motion` from `a_offset`, first comes within `margin` of b:
// t is the fraction of the motion travelled. Conservative advancement on the exact
// distance, so a contact is never stepped over, whatever the speed. Nothing is reported
// when a does not move towards b (also when it already touches or overlaps b).
struct Impact {
  double t = 0.0;
  Separation sep;  // at the contact
};
std::optional<Impact> cast(const Convex& a, Vec2 a_offset, Vec2 motion, const Convex& b, double margin);

// True when the shapes share at least one point (touching counts).
bool overlap(const Convex& a, const Convex& b);
Separation separation(const Convex& a, Vec2 a_offset, const Convex& b);
bool contains(const Convex& s, Vec2 p);
// First point where the segment from -> to enters the shape. A start inside the shape is
// a hit at t = 0 only with hit_from_inside; otherwise the shape is not reported.
std::optional<RayHit> ray(const Convex& s, Vec2 from, Vec2 to, bool hit_from_inside = false);
// The region a shape covers while it moves from `from` to `to` (exact for a translation:
// the hull of both placements, with the larger radius).
void sweep(const Convex& from, const Convex& to, Convex& out);
// Replaces the points by their convex hull in positive order (collinear points dropped).
void convex_hull(std::vector<Vec2>& pts);
void convex_hull(Points& pts);
// The vertex of the core furthest along `dir`.
Vec2 support(const Convex& s, Vec2 dir);

}  // namespace eng::geom
