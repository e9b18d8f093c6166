#include "game/view/weapon_looks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kel {

namespace {

using eng::Color;
using eng::Vec2;

const Color kOutline{0, 0, 0, 0.8f};

void bar(eng::Canvas& c, Vec2 a, Vec2 b, Color fill, double width) {
  c.draw_line(a, b, kOutline, width + 4);
  c.draw_line(a, b, fill, width);
}

void disc(eng::Canvas& c, Vec2 at, double r, Color fill) {
  c.draw_circle(at, r, fill);
  c.draw_circle_outline(at, r, kOutline, 2.0);
}

// A wavy staff from `a` to `b`: `waves` half waves of amplitude `amp`.
void wave(eng::Canvas& c, Vec2 a, Vec2 b, double amp, int waves, Color fill, double width) {
  std::array<Vec2, 17> pts;
  const Vec2 n = (b - a).normalized().orthogonal();
  for (size_t i = 0; i < pts.size(); ++i) {
    const double t = static_cast<double>(i) / (pts.size() - 1);
    pts[i] = a + (b - a) * t + n * (amp * std::sin(t * eng::kPi * waves));
  }
  c.draw_polyline(pts, kOutline, width + 4);
  c.draw_polyline(pts, fill, width);
}

}  // namespace

// --- WeaponLook

WeaponLook::WeaponLook(Kind k, std::string name) : eng::Node2D(std::move(name)), kind(k) {}

void WeaponLook::_draw(eng::Canvas& c) {
  switch (kind) {
    case Kind::boomerang: {
      // A bent wooden blade, its elbow at the muzzle.
      const Color wood = Color::hex(0xd9a441);
      bar(c, {-64, 0}, {-24, -30}, wood, 14);
      bar(c, {-64, 0}, {-24, 30}, wood, 14);
      disc(c, {-64, 0}, 8, Color::hex(0x8a5a1c));
      break;
    }
    case Kind::yoyo:
      // A ring for the finger and the string out to where the yoyo hangs.
      c.draw_line({0, 0}, {-reach, 0}, Color{1, 1, 1, 0.85f}, 3);
      c.draw_circle_outline({0, 0}, 10, Color::hex(0xe04b5a), 5);
      break;
    case Kind::light_gun: {
      // A squat body with fins and a glowing lens.
      const Color body = Color::hex(0x3b4b6b);
      c.draw_rect({{-56, -16}, {66, 32}}, body);
      c.draw_rect_outline({{-56, -16}, {66, 32}}, kOutline, 2);
      bar(c, {-20, -16}, {-8, -30}, body, 8);
      bar(c, {-20, 16}, {-8, 30}, body, 8);
      disc(c, {-64, 0}, 12, Color::hex(0x5ef2ff));
      c.draw_circle({-64, 0}, 5, eng::colors::white);
      break;
    }
    case Kind::katana:
      // A long thin blade, a gold guard and a dark grip.
      bar(c, {14, 0}, {-6, 0}, Color::hex(0x2b2b2b), 10);
      bar(c, {-8, -14}, {-8, 14}, Color::hex(0xd4af37), 6);
      bar(c, {-12, 0}, {-118, 0}, Color::hex(0xe8eef5), 8);
      c.draw_line({-12, -2}, {-118, -2}, Color::hex(0x9fb3c8), 2);
      break;
    case Kind::syringe:
      // Plunger, a barrel of green liquid, a needle.
      bar(c, {18, -10}, {18, 10}, Color::hex(0x8090a0), 5);
      bar(c, {18, 0}, {0, 0}, Color::hex(0x8090a0), 5);
      c.draw_rect({{-44, -10}, {44, 20}}, Color{0.88f, 0.93f, 0.96f, 0.9f});
      c.draw_rect({{-44, -7}, {30, 14}}, Color::hex(0x6ee06e));
      c.draw_rect_outline({{-44, -10}, {44, 20}}, kOutline, 2);
      c.draw_line({-44, 0}, {-92, 0}, Color::hex(0xc9ced6), 3);
      break;
    case Kind::nipper: {
      // Two curved jaws open toward the muzzle, red handles.
      const Color steel = Color::hex(0xb0b8c0);
      bar(c, {16, -10}, {-20, -4}, Color::hex(0xc0392b), 9);
      bar(c, {16, 10}, {-20, 4}, Color::hex(0xc0392b), 9);
      c.draw_arc({-44, 0}, 24, eng::kPi * 0.15, eng::kPi * 0.85, kOutline, 12);
      c.draw_arc({-44, 0}, 24, -eng::kPi * 0.85, -eng::kPi * 0.15, kOutline, 12);
      c.draw_arc({-44, 0}, 24, eng::kPi * 0.15, eng::kPi * 0.85, steel, 8);
      c.draw_arc({-44, 0}, 24, -eng::kPi * 0.85, -eng::kPi * 0.15, steel, 8);
      disc(c, {-20, 0}, 6, steel);
      break;
    }
    case Kind::rod:
      // A long stick with a heavy knob at its end.
      bar(c, {16, 0}, {-112, 0}, Color::hex(0x8b5a2b), 10);
      disc(c, {-118, 0}, 14, Color::hex(0x4a3020));
      break;
    case Kind::spray:
      // A green can with a black nozzle and a warning band.
      c.draw_rect({{-40, -18}, {52, 36}}, Color::hex(0x3f9e4a));
      c.draw_rect({{-22, -18}, {10, 36}}, Color::hex(0xf2c94c));
      c.draw_rect_outline({{-40, -18}, {52, 36}}, kOutline, 2);
      c.draw_rect({{-62, -6}, {22, 12}}, Color::hex(0x202020));
      break;
    case Kind::snake_stick:
      // A wavy purple staff ending in a snake's head.
      wave(c, {18, 0}, {-56, 0}, 7, 3, Color::hex(0x7b4fa0), 8);
      disc(c, {-62, 0}, 10, Color::hex(0x55c75a));
      c.draw_circle({-66, -4}, 2.5, eng::colors::black);
      break;
    case Kind::snake_tower: {
      // A stone pedestal with a coiled snake rearing on it.
      const Color coil = Color::hex(0x55c75a);
      c.draw_rect({{-40, 20}, {80, 30}}, Color::hex(0x6b5a4a));
      c.draw_rect_outline({{-40, 20}, {80, 30}}, kOutline, 2);
      disc(c, {0, 12}, 26, coil);
      disc(c, {0, -8}, 18, Color::hex(0x46a84b));
      wave(c, {0, -16}, {-20, -52}, 5, 2, coil, 10);
      disc(c, {-22, -56}, 11, coil);
      c.draw_circle({-27, -59}, 3, eng::colors::black);
      break;
    }
  }
}

// --- BeamLook

BeamLook::BeamLook(bool l, std::string name) : eng::Node2D(std::move(name)), link(l) {}

void BeamLook::_draw(eng::Canvas& c) {
  const float heat = static_cast<float>(std::clamp((power - 0.3) / 1.5, 0.0, 1.0));
  const Color core = link ? Color::hex(0xff6ad5) : Color::hex(0x5ef2ff);
  const double w = (link ? 5.0 : 9.0) * (0.6 + std::min(power, 3.0));
  c.draw_line(from, to, core.with_alpha(0.35f), w * 2.2);
  c.draw_line(from, to, core.lerp(eng::colors::white, heat * 0.7f), w);
  c.draw_line(from, to, eng::colors::white, std::max(2.0, w * 0.3));
  c.draw_circle(to, w * 0.9, core.with_alpha(0.6f));
}

// --- StrikeLook

StrikeLook::StrikeLook(Kind k, eng::Vec2 s, std::string name) : eng::Node2D(std::move(name)), kind(k), size(s) {
  switch (kind) {
    case Kind::blade: color = Color::hex(0xd8ecff); break;
    case Kind::crescent: color = Color::hex(0xb58cff); break;
    case Kind::claw: color = Color::hex(0xff8a65); break;
    case Kind::swing: color = Color::hex(0xffd54f); break;
    case Kind::cloud: color = Color::hex(0x7be36b); break;
  }
}

void StrikeLook::_process(double delta) { age_ += delta; }

void StrikeLook::_draw(eng::Canvas& c) {
  const double L = size.x, W = size.y;
  switch (kind) {
    case Kind::blade: {
      // A bright edge along the reach with a fading trail on one side.
      c.draw_rect({{L * 0.1, -W / 2}, {L * 0.9, W}}, color.with_alpha(0.25f));
      c.draw_line({L * 0.1, 0}, {L, 0}, color, W * 0.35);
      c.draw_line({L * 0.1, 0}, {L, 0}, eng::colors::white, 3);
      break;
    }
    case Kind::crescent:
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.8, eng::kPi * 0.3, color.with_alpha(0.4f), W);
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.7, eng::kPi * 0.2, color, W * 0.45);
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.6, eng::kPi * 0.1, eng::colors::white, 3);
      break;
    case Kind::claw:
      // Two jaws snapping together.
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.75, -eng::kPi * 0.25, color, W * 0.3);
      c.draw_arc({0, 0}, L * 0.5, eng::kPi * 0.25, eng::kPi * 0.75, color, W * 0.3);
      c.draw_circle_outline({0, 0}, L * 0.5, color.with_alpha(0.35f), 3);
      break;
    case Kind::swing:
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.5, eng::kPi * 0.5, color.with_alpha(0.35f), W);
      c.draw_arc({0, 0}, L * 0.5, -eng::kPi * 0.4, eng::kPi * 0.4, color, W * 0.3);
      break;
    case Kind::cloud: {
      // Puffs spreading away from the nozzle, drifting with age.
      for (int i = 0; i < 7; ++i) {
        const double t = (i + 0.5) / 7.0;
        const double wob = std::sin(age_ * 6.0 + i * 1.7);
        const Vec2 at{L * t, W * 0.25 * wob * t};
        c.draw_circle(at, W * (0.18 + 0.32 * t), color.with_alpha(0.28f + 0.1f * static_cast<float>(wob + 1)));
      }
      break;
    }
  }
}

}  // namespace kel
