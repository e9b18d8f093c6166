// Small 2D maths shared by every engine module: vectors, rectangles, affine transforms
// and colours. Angles are radians; the y axis points down, as on screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace eng {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

inline double deg_to_rad(double d) { return d * kPi / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / kPi; }

// Sine and cosine of one angle. glibc's sincos shares its range reduction and kernels with
// sin and cos, so it gives the same bits (a test checks) for about half the work.
inline void sin_cos(double a, double& s, double& c) {
#if defined(__GLIBC__)
  ::sincos(a, &s, &c);
#else
  s = std::sin(a);
  c = std::cos(a);
#endif
}

template <typename T>
constexpr T clamp(T v, T lo, T hi) {
  return v < lo ? lo : (hi < v ? hi : v);
}

// A real cut toward zero to an integer type and held within that type's range (NaN gives
// 0). A plain cast of a value the type cannot hold is undefined; values from data files
// and long products of factors can be anything.
template <std::integral T>
T clamp_cast(double v) {
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // For 64-bit types this rounds up to 2^63, which is itself out of range: hence >=.
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v != v) return 0;
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  double length() const { return std::sqrt(x * x + y * y); }
  constexpr double length_squared() const { return x * x + y * y; }
  // A zero vector stays zero instead of turning into NaNs.
  Vec2 normalized() const {
    double l = length();
    return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
  }
  double distance_to(Vec2 o) const { return (o - *this).length(); }
  constexpr double distance_squared_to(Vec2 o) const { return (o - *this).length_squared(); }
  constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
  double angle() const { return std::atan2(y, x); }
  double angle_to_point(Vec2 to) const { return (to - *this).angle(); }
  Vec2 direction_to(Vec2 to) const { return (to - *this).normalized(); }
  Vec2 rotated(double a) const {
    double s, c;
    sin_cos(a, s, c);
    return {x * c - y * s, x * s + y * c};
  }
  constexpr Vec2 orthogonal() const { return {y, -x}; }
  Vec2 lerp(Vec2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
  // Reflects off a surface with the given unit normal.
  constexpr Vec2 bounce(Vec2 n) const { return *this - n * (2.0 * dot(n)); }
  constexpr Vec2 slide(Vec2 n) const { return *this - n * dot(n); }
  Vec2 limit_length(double len) const {
    double l = length();
    return (l > len && l > 0.0) ? *this * (len / l) : *this;
  }
  static Vec2 from_angle(double a) {
    double s, c;
    sin_cos(a, s, c);
    return {c, s};
  }
  bool is_zero_approx() const { return std::abs(x) < 1e-9 && std::abs(y) < 1e-9; }
};

inline constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Rect2 {
  Vec2 position;
  Vec2 size;

  constexpr Rect2() = default;
  constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5; }
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  constexpr bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
  constexpr Rect2 grow(double by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
  Rect2 merge(const Rect2& o) const {
    Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
    Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
    return {a, b - a};
  }
  Vec2 clamp_point(Vec2 p) const {
    return {eng::clamp(p.x, position.x, end().x), eng::clamp(p.y, position.y, end().y)};
  }
  constexpr bool operator==(const Rect2&) const = default;
};

// Affine 2D transform: columns x and y are the basis, origin the translation.
struct Transform2D {
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  Vec2 origin{0, 0};

  constexpr Transform2D() = default;
  constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}
  static Transform2D make(Vec2 pos, double rotation, Vec2 scale) {
    double s, c;
    sin_cos(rotation, s, c);
    return {Vec2{c, s} * scale.x, Vec2{-s, c} * scale.y, pos};
  }
  static constexpr Transform2D translation(Vec2 p) { return {{1, 0}, {0, 1}, p}; }

  constexpr Vec2 xform(Vec2 p) const { return {x.x * p.x + y.x * p.y + origin.x, x.y * p.x + y.y * p.y + origin.y}; }
  constexpr Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
  constexpr Transform2D operator*(const Transform2D& o) const {
    return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
  }
  Transform2D affine_inverse() const {
    double det = x.x * y.y - y.x * x.y;
    double idet = det != 0.0 ? 1.0 / det : 0.0;
    Vec2 ix{y.y * idet, -x.y * idet};
    Vec2 iy{-y.x * idet, x.x * idet};
    Transform2D inv{ix, iy, {}};
    inv.origin = -inv.basis_xform(origin);
    return inv;
  }
  double rotation() const { return std::atan2(x.y, x.x); }
  Vec2 scale() const {
    double det = x.x * y.y - y.x * x.y;
    return {x.length(), (det < 0 ? -1.0 : 1.0) * y.length()};
  }
};

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // 0xRRGGBB or 0xRRGGBBAA when has_alpha.
  static constexpr Color hex(uint32_t v, bool has_alpha = false) {
    if (!has_alpha) v = (v << 8) | 0xFFu;
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
  }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color with_alpha(float na) const { return {r, g, b, na}; }
  Color lerp(const Color& to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  constexpr bool operator==(const Color&) const = default;
  uint8_t r8() const { return to8(r); }
  uint8_t g8() const { return to8(g); }
  uint8_t b8() const { return to8(b); }
  uint8_t a8() const { return to8(a); }

 private:
  static uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(eng::clamp(v, 0.0f, 1.0f) * 255.0f)); }
};

namespace colors {
constexpr Color white{1, 1, 1, 1};
constexpr Color black{0, 0, 0, 1};
constexpr Color transparent{0, 0, 0, 0};
constexpr Color red{1, 0, 0, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color yellow{1, 1, 0, 1};
constexpr Color purple{0.63f, 0.13f, 0.94f, 1};
}  // namespace colors

}  // namespace eng
