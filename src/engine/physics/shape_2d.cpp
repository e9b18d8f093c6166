/*
 * Turns each kind of shape into a geom::Convex, a set of points plus a rounding radius, which the
 * bounds and overlap tests work on. The constructors normalise their input, so place() can rely on
 * non-negative sizes and on polygon points that already form a hull. The other placement methods
 * go through place(), which answers with an empty point list when a shape cannot be placed.
 */
#include "engine/physics/shape_2d.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int kRoundSides = 32;

double det(const Transform2D& t) { return t.x.x * t.y.y - t.y.x * t.x.y; }

// A similarity (rotation, mirror and one scale factor): circles stay circles.
bool uniform_scale(const Transform2D& t, double& s) {
  if (t.x.y == 0.0 && t.y.x == 0.0) {  // unrotated: no square roots needed
    s = std::abs(t.x.x);
    return s == std::abs(t.y.y) && s > 0.0;
  }
  double lx = t.x.length(), ly = t.y.length();
  double m = std::max(lx, ly);
  if (!(m > 0.0)) return false;
  if (std::abs(lx - ly) > 1e-9 * m) return false;
  // Equal axis lengths are not enough: (1, 0) and (0.6, 0.8) both have length 1, but their dot
  // product of 0.6 shows a skew that would turn a circle into an ellipse.
  if (std::abs(t.x.dot(t.y)) > 1e-9 * lx * ly) return false;
  s = 0.5 * (lx + ly);
  return true;
}

// Radius of the polygon's corners that puts its sides as far inside the circle as its
// corners stick out.
double round_vertex_radius(double r) { return 2.0 * r / (1.0 + std::cos(kPi / kRoundSides)); }

void place_points(const Transform2D& t, const Vec2* local, size_t n, geom::Convex& out) {
  out.pts.resize(n);
  for (size_t i = 0; i < n; ++i) out.pts[i] = t.xform(local[i]);
  // A mirroring transform flips the winding, so the order is reversed to keep the winding of the
  // local points.
  if (det(t) < 0.0) std::reverse(out.pts.begin(), out.pts.end());
}

}  // namespace

Shape2D::Shape2D(CircleShape2D c) : v_(CircleShape2D{std::abs(c.radius)}) {}
Shape2D::Shape2D(RectangleShape2D r) : v_(RectangleShape2D{{std::abs(r.size.x), std::abs(r.size.y)}}) {}
Shape2D::Shape2D(CapsuleShape2D c) {
  double r = std::abs(c.radius);
  // A height below the diameter is raised to it: radius 10 with height 5 becomes height 20, so the
  // half length in place() is 0 rather than negative.
  v_ = CapsuleShape2D{r, std::max(std::abs(c.height), 2.0 * r)};
}
Shape2D::Shape2D(SegmentShape2D s) : v_(s) {}
Shape2D::Shape2D(ConvexPolygonShape2D p) {
  geom::convex_hull(p.points);
  v_ = std::move(p);
}

void Shape2D::place(const Transform2D& t, geom::Convex& out) const {
  out.pts.clear();
  out.radius = 0.0;
  out.is_box = false;
  double d = det(t);
  // The negated comparison catches a NaN determinant along with zero.
  if (!(std::abs(d) > 0.0) || !std::isfinite(d)) {
    out.update_box();
    return;
  }
  double s = 0.0;
  switch (type()) {
    case Type::Circle: {
      double r = as_circle()->radius;
      if (uniform_scale(t, s)) {
        out.pts.push_back(t.origin);
        out.radius = r * s;
      } else {
        Vec2 local[kRoundSides];
        // For radius 10 the corners lie at about 10.024 and the middles of the sides at about
        // 9.976.
        double rv = round_vertex_radius(r);
        for (int k = 0; k < kRoundSides; ++k) local[k] = Vec2::from_angle(kTau * k / kRoundSides) * rv;
        place_points(t, local, kRoundSides, out);
      }
      break;
    }
    case Type::Rectangle: {
      Vec2 h = as_rectangle()->size * 0.5;
      Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      place_points(t, local, 4, out);
      out.is_box = t.x.y == 0.0 && t.y.x == 0.0;
      break;
    }
    case Type::Capsule: {
      const CapsuleShape2D& c = *as_capsule();
      double hl = 0.5 * c.height - c.radius;
      if (uniform_scale(t, s)) {
        out.pts.push_back(t.xform({0.0, -hl}));
        if (hl > 0.0) out.pts.push_back(t.xform({0.0, hl}));
        out.radius = c.radius * s;
      } else {
        double rv = round_vertex_radius(c.radius);
        // Each end gets 17 points, k = 0 to 16, one end over angles 0 to pi and the other over pi
        // to tau. They are pushed alternately, so the hull below is what puts them in outline
        // order.
        for (int k = 0; k <= kRoundSides / 2; ++k) {
          double a = kTau * k / kRoundSides;
          out.pts.push_back(t.xform(Vec2{0.0, hl} + Vec2::from_angle(a) * rv));
          out.pts.push_back(t.xform(Vec2{0.0, -hl} + Vec2::from_angle(a + kPi) * rv));
        }
        geom::convex_hull(out.pts);
      }
      break;
    }
    case Type::Segment: {
      const SegmentShape2D& g = *as_segment();
      out.pts.push_back(t.xform(g.a));
      if (!(g.b == g.a)) out.pts.push_back(t.xform(g.b));
      break;
    }
    case Type::ConvexPolygon: {
      const std::vector<Vec2>& p = as_polygon()->points;
      place_points(t, p.data(), p.size(), out);
      break;
    }
  }
  if (!out.update_box()) out.pts.clear();
}

bool Shape2D::place_offsets(Vec2 basis_x, Vec2 basis_y, geom::Convex& out) const {
  double s = 0.0;
  if (type() == Type::Capsule && !uniform_scale({basis_x, basis_y, {}}, s)) return false;
  // x + (-0.0) is x for every x (+0.0 would turn -0.0 into +0.0), so each point is the
  // sum that place() computes before its origin term is added.
  place({basis_x, basis_y, {-0.0, -0.0}}, out);
  return !out.empty();
}

Rect2 Shape2D::get_rect(const Transform2D& xform) const {
  geom::Convex c;
  place(xform, c);
  // An empty placement has no usable box, so the result is a zero-size rectangle at the
  // transform's origin.
  if (c.empty()) return Rect2(xform.origin, {});
  return Rect2(c.box.lo, c.box.hi - c.box.lo);
}

bool Shape2D::overlaps(const Shape2D& a, const Transform2D& xa, const Shape2D& b, const Transform2D& xb) {
  geom::Convex ca, cb;
  a.place(xa, ca);
  b.place(xb, cb);
  return geom::overlap(ca, cb);
}

}  // namespace eng
