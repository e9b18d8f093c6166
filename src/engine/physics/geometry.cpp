#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::geom {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Cores closer than this are treated as touching or crossing: the nearest-point normal is
// meaningless there and the separating-axis depth takes over.
constexpr double kCoreContact = 1e-9;

Vec2 closest_on_segment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  double len2 = ab.length_squared();
  if (len2 <= 0.0) return a;
  double t = clamp((p - a).dot(ab) / len2, 0.0, 1.0);
  return a + ab * t;
}

// Nearest points of segments p1-q1 and p2-q2 (either may be a single point).
double closest_segments(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& c1, Vec2& c2) {
  constexpr double eps = 1e-18;
  Vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  double a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  double s = 0.0, t = 0.0;
  if (a <= eps && e <= eps) {
    s = t = 0.0;
  } else if (a <= eps) {
    t = clamp(f / e, 0.0, 1.0);
  } else {
    double c = d1.dot(r);
    if (e <= eps) {
      s = clamp(-c / a, 0.0, 1.0);
    } else {
      double b = d1.dot(d2);
      double denom = a * e - b * b;
      s = denom > 0.0 ? clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).length_squared();
}

// Edges of a core: none for a point, one for a segment, n for a polygon.
int edge_count(const Convex& s) {
  size_t n = s.pts.size();
  return n <= 1 ? 0 : (n == 2 ? 1 : static_cast<int>(n));
}

// A core seen as segments for distance purposes: a point is one degenerate segment.
int segment_count(const Convex& s) { return s.pts.size() == 1 ? 1 : edge_count(s); }
Vec2 seg_a(const Convex& s, int i) { return s.pts[static_cast<size_t>(i)]; }
Vec2 seg_b(const Convex& s, int i) {
  size_t n = s.pts.size();
  return s.pts[(static_cast<size_t>(i) + 1) % n];
}

// Inside or on the border of a polygon core (3 or more vertices).
bool polygon_contains(const Convex& s, Vec2 p, Vec2 offset) {
  size_t n = s.pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = s.pts[i] + offset, b = s.pts[(i + 1) % n] + offset;
    if ((b - a).cross(p - a) < 0.0) return false;
  }
  return true;
}

// Squared distance between the cores (a moved by offset), with the nearest points.
// Zero when the cores overlap.
double core_distance2(const Convex& a, Vec2 off, const Convex& b, Vec2& ca, Vec2& cb, double stop_below = -1.0) {
  if (b.pts.size() >= 3 && polygon_contains(b, a.pts[0] + off, {})) {
    ca = cb = a.pts[0] + off;
    return 0.0;
  }
  if (a.pts.size() >= 3 && polygon_contains(a, b.pts[0], off)) {
    ca = cb = b.pts[0];
    return 0.0;
  }
  double best = kInf;
  int na = segment_count(a), nb = segment_count(b);
  for (int i = 0; i < na; ++i) {
    Vec2 p1 = seg_a(a, i) + off, q1 = (a.pts.size() == 1 ? p1 : seg_b(a, i) + off);
    for (int j = 0; j < nb; ++j) {
      Vec2 p2 = seg_a(b, j), q2 = (b.pts.size() == 1 ? p2 : seg_b(b, j));
      Vec2 c1, c2;
      double d2 = closest_segments(p1, q1, p2, q2, c1, c2);
      if (d2 < best) {
        best = d2;
        ca = c1;
        cb = c2;
        if (best <= stop_below) return best;
      }
    }
  }
  return best;
}

void project(const Convex& s, Vec2 off, Vec2 axis, double& lo, double& hi) {
  lo = kInf;
  hi = -kInf;
  for (Vec2 p : s.pts) {
    double d = (p + off).dot(axis);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Separating-axis test of two cores without radius. Segments add their own direction as
// an axis, so that collinear segments that do not meet are told apart.
bool sat_overlap(const Convex& a, const Convex& b) {
  auto separated_on = [&](const Convex& s) {
    int ne = edge_count(s);
    for (int i = 0; i < ne; ++i) {
      Vec2 e = seg_b(s, i) - seg_a(s, i);
      for (int k = 0; k < (s.pts.size() == 2 ? 2 : 1); ++k) {
        Vec2 axis = k == 0 ? e.orthogonal() : e;
        double alo, ahi, blo, bhi;
        project(a, {}, axis, alo, ahi);
        project(b, {}, axis, blo, bhi);
        if (ahi < blo || bhi < alo) return true;
      }
    }
    return false;
  };
  return !separated_on(a) && !separated_on(b);
}

// Penetration of overlapping cores along the separating axis of least depth.
void sat_depth(const Convex& a, Vec2 off, const Convex& b, double& depth, Vec2& normal) {
  depth = kInf;
  normal = {0.0, 1.0};
  auto try_axes = [&](const Convex& s) {
    int ne = edge_count(s);
    for (int i = 0; i < ne; ++i) {
      Vec2 e = seg_b(s, i) - seg_a(s, i);
      Vec2 u = e.orthogonal().normalized();
      if (u.is_zero_approx()) continue;
      double alo, ahi, blo, bhi;
      project(a, off, u, alo, ahi);
      project(b, {}, u, blo, bhi);
      double push_back = ahi - blo;   // b lies along +u
      double push_front = bhi - alo;  // b lies along -u
      if (push_back < depth) {
        depth = push_back;
        normal = u;
      }
      if (push_front < depth) {
        depth = push_front;
        normal = -u;
      }
    }
  };
  try_axes(a);
  try_axes(b);
  if (depth == kInf) depth = 0.0;  // two coincident points: any direction will do
}

std::optional<double> ray_circle(Vec2 from, Vec2 d, Vec2 c, double r) {
  Vec2 f = from - c;
  double a = d.dot(d);
  if (a <= 0.0) return std::nullopt;
  double b = 2.0 * f.dot(d);
  double cc = f.dot(f) - r * r;
  double disc = b * b - 4.0 * a * cc;
  if (disc < 0.0) return std::nullopt;
  double t = (-b - std::sqrt(disc)) / (2.0 * a);
  if (t < 0.0 || t > 1.0) return std::nullopt;
  return t;
}

std::optional<double> ray_segment(Vec2 from, Vec2 d, Vec2 a, Vec2 b) {
  Vec2 e = b - a;
  double denom = d.cross(e);
  if (std::abs(denom) <= 1e-18) return std::nullopt;  // parallel: grazing along an edge is no entry
  Vec2 w = a - from;
  double t = w.cross(e) / denom;
  double s = w.cross(d) / denom;
  if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0) return std::nullopt;
  return t;
}

}  // namespace

bool Convex::update_box() {
  if (pts.empty()) {
    box = {};
    return false;
  }
  Vec2 lo = pts[0], hi = pts[0];
  for (size_t i = 1; i < pts.size(); ++i) {
    Vec2 p = pts[i];
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
  }
  box = {lo - Vec2{radius, radius}, hi + Vec2{radius, radius}};
  // Finite sum, finite parts (short of coordinates near 1e308).
  return std::isfinite(box.lo.x + box.lo.y + box.hi.x + box.hi.y);
}

Vec2 support(const Convex& s, Vec2 dir) {
  Vec2 best = s.pts[0];
  double bd = best.dot(dir);
  for (Vec2 p : s.pts) {
    double d = p.dot(dir);
    if (d > bd) {
      bd = d;
      best = p;
    }
  }
  return best;
}

namespace {
// Squared distance from a point to a core (zero inside a polygon core).
double point_core_distance2(Vec2 p, const Convex& s, double stop_below) {
  const size_t n = s.pts.size();
  if (n == 1) return p.distance_squared_to(s.pts[0]);
  if (n >= 3 && polygon_contains(s, p, {})) return 0.0;
  double best = kInf;
  const int ne = edge_count(s);
  for (int i = 0; i < ne; ++i) {
    best = std::min(best, closest_on_segment(p, seg_a(s, i), seg_b(s, i)).distance_squared_to(p));
    if (best <= stop_below) break;
  }
  return best;
}
}  // namespace

static double box_point_distance2(const Aabb& b, Vec2 p) {
  double dx = std::max({b.lo.x - p.x, 0.0, p.x - b.hi.x});
  double dy = std::max({b.lo.y - p.y, 0.0, p.y - b.hi.y});
  return dx * dx + dy * dy;
}

bool overlap(const Convex& a, const Convex& b) {
  if (a.empty() || b.empty()) return false;
  const double rs = a.radius + b.radius, rs2 = rs * rs;
  // Unrotated boxes and circles (points with a radius) are most shapes: short ways first.
  if (a.is_box && b.is_box) return a.box.overlaps(b.box);
  if (a.pts.size() == 1) {
    if (b.is_box) return box_point_distance2(b.box, a.pts[0]) <= rs2;
    return point_core_distance2(a.pts[0], b, rs2) <= rs2;
  }
  if (b.pts.size() == 1) {
    if (a.is_box) return box_point_distance2(a.box, b.pts[0]) <= rs2;
    return point_core_distance2(b.pts[0], a, rs2) <= rs2;
  }
  if (rs == 0.0) return sat_overlap(a, b);
  Vec2 ca, cb;
  return core_distance2(a, {}, b, ca, cb, rs2) <= rs2;
}

Separation separation(const Convex& a, Vec2 off, const Convex& b) {
  Separation out;
  if (a.empty() || b.empty()) {
    out.distance = kInf;
    return out;
  }
  Vec2 ca, cb;
  double d2 = core_distance2(a, off, b, ca, cb);
  double d = std::sqrt(d2);
  if (d > kCoreContact) {
    out.normal = (cb - ca) / d;
    out.distance = d - a.radius - b.radius;
    out.point_a = ca + out.normal * a.radius;
    out.point_b = cb - out.normal * b.radius;
    return out;
  }
  double depth;
  sat_depth(a, off, b, depth, out.normal);
  out.distance = -(depth + a.radius + b.radius);
  out.point_a = support(a, out.normal) + off + out.normal * a.radius;
  out.point_b = out.point_a + out.normal * out.distance;
  return out;
}

bool contains(const Convex& s, Vec2 p) {
  if (s.empty()) return false;
  if (s.pts.size() >= 3 && polygon_contains(s, p, {})) return true;
  double best = kInf;
  int n = segment_count(s);
  for (int i = 0; i < n; ++i) {
    Vec2 a = seg_a(s, i), b = s.pts.size() == 1 ? a : seg_b(s, i);
    best = std::min(best, closest_on_segment(p, a, b).distance_squared_to(p));
  }
  return best <= s.radius * s.radius;
}

std::optional<RayHit> ray(const Convex& s, Vec2 from, Vec2 to, bool hit_from_inside) {
  if (s.empty()) return std::nullopt;
  if (contains(s, from)) {
    if (!hit_from_inside) return std::nullopt;
    return RayHit{0.0, from, {}};
  }
  Vec2 d = to - from;
  double best = kInf;
  Vec2 best_n;
  auto take = [&](std::optional<double> t, Vec2 n) {
    if (t && *t < best) {
      best = *t;
      best_n = n;
    }
  };
  int ne = edge_count(s);
  size_t np = s.pts.size();
  for (int i = 0; i < ne; ++i) {
    Vec2 a = seg_a(s, i), b = seg_b(s, i);
    Vec2 n = (b - a).orthogonal().normalized();
    if (n.is_zero_approx()) continue;
    if (np == 2 && n.dot(d) > 0.0) n = -n;  // a segment core has two sides: the one facing the ray
    Vec2 shift = n * s.radius;
    std::optional<double> t = ray_segment(from, d, a + shift, b + shift);
    if (t && np >= 3 && n.dot(d) >= 0.0) continue;  // the far side of a polygon is an exit
    take(t, n);
  }
  if (s.radius > 0.0) {
    for (Vec2 v : s.pts) {
      std::optional<double> t = ray_circle(from, d, v, s.radius);
      if (t) take(t, ((from + d * *t) - v).normalized());
    }
  }
  if (best == kInf) return std::nullopt;
  return RayHit{best, from + d * best, best_n};
}

std::optional<Impact> cast(const Convex& a, Vec2 off, Vec2 motion, const Convex& b, double margin) {
  constexpr double kTolerance = 1e-4;  // px beyond the margin at which a contact counts
  constexpr double kClosing = 1e-12;   // px of approach per motion that still counts as moving away
  if (a.empty() || b.empty()) return std::nullopt;
  double t = 0.0;
  Separation s;
  for (int i = 0; i < 64; ++i) {
    s = separation(a, off + motion * t, b);
    double closing = motion.dot(s.normal);
    if (closing <= kClosing) return std::nullopt;
    if (s.distance <= margin + kTolerance) return Impact{t, s};
    // Nothing can be hit before the gap along the normal closes: advance that far.
    t += (s.distance - margin) / closing;
    if (t > 1.0) return std::nullopt;
  }
  return Impact{t, s};
}

namespace {
// Andrew's monotone chain over p[0..n), written back in place; returns the hull's size.
size_t hull_in_place(Vec2* p, size_t n) {
  if (n <= 1) return n;
  if (n == 2) {
    // The sweep of a circle: the same order and de-duplication as the general case below.
    if (p[1].x < p[0].x || (p[1].x == p[0].x && p[1].y < p[0].y)) std::swap(p[0], p[1]);
    return p[0] == p[1] ? 1 : 2;
  }
  std::sort(p, p + n, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  n = static_cast<size_t>(std::unique(p, p + n) - p);
  if (n <= 2) return n;
  thread_local std::vector<Vec2> h;
  h.resize(2 * n);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    while (k >= 2 && (h[k - 1] - h[k - 2]).cross(p[i] - h[k - 2]) <= 0.0) --k;
    h[k++] = p[i];
  }
  for (size_t i = n - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && (h[k - 1] - h[k - 2]).cross(p[i] - h[k - 2]) <= 0.0) --k;
    h[k++] = p[i];
  }
  std::copy(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(k - 1), p);
  return k - 1;
}
}  // namespace

void Points::resize_slow(size_t n) {
  if (n > kInline) {
    if (n_ <= kInline) heap_.assign(inline_, inline_ + n_);
    heap_.resize(n);
  } else if (n_ > kInline) {
    std::copy(heap_.begin(), heap_.begin() + static_cast<std::ptrdiff_t>(n), inline_);
  }
  n_ = n;
}

void convex_hull(std::vector<Vec2>& pts) { pts.resize(hull_in_place(pts.data(), pts.size())); }
void convex_hull(Points& pts) { pts.resize(hull_in_place(pts.data(), pts.size())); }

void sweep(const Convex& from, const Convex& to, Convex& out) {
  out.radius = std::max(from.radius, to.radius);
  out.is_box = false;
  if (from.pts.size() == 1 && to.pts.size() == 1) {
    // A moving circle, the most common sweep: its hull is the two centres in hull order.
    Vec2 a = from.pts[0], b = to.pts[0];
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    const bool one = a == b;
    out.pts.resize(one ? 1 : 2);
    out.pts[0] = a;
    if (!one) out.pts[1] = b;
    out.update_box();
    return;
  }
  out.pts.resize(from.pts.size() + to.pts.size());
  std::copy(from.pts.begin(), from.pts.end(), out.pts.begin());
  std::copy(to.pts.begin(), to.pts.end(), out.pts.begin() + from.pts.size());
  convex_hull(out.pts);
  out.update_box();
}

}  // namespace eng::geom
