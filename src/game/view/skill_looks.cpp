/*
 * Draws each skill effect as a glyph around the node's own origin, picked by the node's kind. Each
 * frame advances one spin angle, and drawing reads it together with the public fields that the
 * owner may rewrite between frames; drawing itself changes nothing. The slashes, the wave and both
 * coins go through shared helpers, so a change to a helper shows in several kinds. Proportions are
 * fractions of the size, except for line widths and the shadow line, which is placed by its two
 * ends.
 */
#include "game/view/skill_looks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace kel {

namespace {

using eng::Color;
using eng::Vec2;

// Scales the colour's own alpha instead of replacing it: an alpha of 0.5 at strength 0.5 becomes
// 0.25. The clamp lets callers pass sums above 1, as the shock wave does.
Color faded(Color c, double strength) { return c.with_alpha(static_cast<float>(c.a * eng::clamp(strength, 0.0, 1.0))); }

// A crescent opening toward -x, its tips at +-90 degrees: the slashes and the black wave.
void crescent(eng::Canvas& c, double r, Color fill, Color rim) {
  // Fourteen steps give 15 points on each of the two edges, 30 in all, which is the array's size.
  constexpr int kSteps = 14;
  std::array<Vec2, 2 * kSteps + 2> pts{};
  for (int i = 0; i <= kSteps; ++i) {
    const double a = -eng::kPi / 2 + eng::kPi * i / kSteps;
    pts[static_cast<size_t>(i)] = Vec2::from_angle(a) * r;
    // The inner edge is filled from the back (index 29 down to 15) while the outer one runs from 0
    // to 14, so the points go round the outline once; in the same order the polygon would cross
    // itself. The shift of 0.2 r puts the inner edge's middle at 0.75 r, leaving the blade 0.25 r
    // thick there.
    pts[static_cast<size_t>(2 * kSteps + 1 - i)] = Vec2::from_angle(a) * (r * 0.55) + Vec2{r * 0.2, 0};
  }
  c.draw_polygon(pts, fill);
  c.draw_arc({}, r, -eng::kPi / 2, eng::kPi / 2, rim, 4.0);
}

// A spin of 0 shows the full face. The width never drops below 0.15 of it, so the polygon keeps
// some area when the cosine passes zero.
void coin(eng::Canvas& c, double r, double spin, Color gold) {
  // Spinning: the disc narrows and widens.
  const double w = std::max(0.15, std::abs(std::cos(spin)));
  std::array<Vec2, 20> pts{};
  for (size_t i = 0; i < pts.size(); ++i) {
    const double a = eng::kTau * static_cast<double>(i) / static_cast<double>(pts.size());
    pts[i] = {std::cos(a) * r * w, std::sin(a) * r};
  }
  c.draw_polygon(pts, gold);
  c.draw_polyline(pts, Color::hex(0x9a6a10), 3.0, true);
}

}  // namespace

SkillLook::SkillLook(SkillLookKind k, double s, std::string name) : eng::Node2D(std::move(name)), kind(k), size(s) {}

// The angle is never wrapped, since it is only used inside sines and cosines. Kinds that turn more
// slowly scale it down where they draw.
void SkillLook::_process(double delta) { spin_ += delta * 8.0; }

// Strength matters only to the fire, the nova, the shock wave, the afterimage and the crazy shot;
// stage only to the blood bag and the egg. The switch has no default, so a new kind draws nothing
// until it gets a case.
void SkillLook::_draw(eng::Canvas& c) {
  const double r = size;
  switch (kind) {
    case SkillLookKind::blood_bag: {
      const Color red = Color::hex(0xc0142b);
      c.draw_circle({0, r * 0.25}, r * 0.75, Color::hex(0x4a0610));
      // The level of blood inside: empty, half, full.
      const double level = stage >= 2 ? 1.0 : (stage == 1 ? 0.6 : 0.25);
      // The centre moves down by as much as the radius shrinks, so the blood always touches the
      // bag's bottom at y = r. At level 0.6 the radius is 0.45 r and the centre sits at 0.55 r.
      c.draw_circle({0, r * 0.25 + r * 0.75 * (1 - level)}, r * 0.75 * level, red);
      const std::array<Vec2, 3> tip = {Vec2{-r * 0.45, -r * 0.15}, Vec2{r * 0.45, -r * 0.15}, Vec2{0, -r}};
      // The tip lies above the blood circle, so it turns red only at the full stage.
      c.draw_polygon(tip, stage >= 2 ? red : Color::hex(0x4a0610));
      c.draw_circle_outline({0, r * 0.25}, r * 0.75, Color::hex(0xffb3bd), 3.0);
      break;
    }
    case SkillLookKind::egg: {
      std::array<Vec2, 24> pts{};
      for (size_t i = 0; i < pts.size(); ++i) {
        const double a = eng::kTau * static_cast<double>(i) / static_cast<double>(pts.size());
        const double ry = std::sin(a) < 0 ? r * 1.3 : r;  // the narrow end up
        pts[i] = {std::cos(a) * r * 0.8, std::sin(a) * ry};
      }
      c.draw_polygon(pts, Color::hex(0xfaf3df));
      c.draw_polyline(pts, Color::hex(0xb59b62), 3.0, true);
      if (stage > 0) {
        const std::array<Vec2, 5> crack = {Vec2{-r * 0.8, 0}, Vec2{-r * 0.4, -r * 0.3}, Vec2{0, 0},
                                           Vec2{r * 0.4, -r * 0.3}, Vec2{r * 0.8, 0}};
        // Burst: a wide crack with the yolk showing through.
        c.draw_circle({0, r * 0.3}, r * 0.45, Color::hex(0xf7c531));
        // Drawn after the yolk so that the crack stays visible across it. The minimum width of 4
        // takes over for sizes below about 27.
        c.draw_polyline(crack, Color::hex(0x5a3a10), std::max(4.0, r * 0.15));
      }
      break;
    }
    case SkillLookKind::chicken_fire: {
      const Color outer = faded(Color::hex(0xff6a00), strength);
      c.draw_circle({}, r, faded(Color::hex(0xff9b3d, false).with_alpha(0.35f), strength));
      for (int i = 0; i < 8; ++i) {
        // Eight tongues stand 45 degrees apart and turn at a fifth of the spin angle.
        const double a = eng::kTau * i / 8 + spin_ * 0.2;
        const Vec2 base = Vec2::from_angle(a) * (r * 0.8);
        const Vec2 side = Vec2::from_angle(a + eng::kPi / 2) * (r * 0.18);
        // The tips reach 1.15 r, a little beyond the halo's edge.
        const std::array<Vec2, 3> tongue = {base - side, base + side, Vec2::from_angle(a) * (r * 1.15)};
        c.draw_polygon(tongue, outer);
      }
      break;
    }
    case SkillLookKind::poison_nova: {
      const Color green = faded(Color::hex(0x5fd13a), strength);
      // The trail ends at -0.3 r, inside the head whose back is at -0.5 r, so the head drawn next
      // covers the joint.
      c.draw_line({-r * 2.2, 0}, {-r * 0.3, 0}, faded(Color::hex(0x2f7a1e), strength), r * 0.5);
      const std::array<Vec2, 3> head = {Vec2{r, 0}, Vec2{-r * 0.5, -r * 0.7}, Vec2{-r * 0.5, r * 0.7}};
      c.draw_polygon(head, green);
      break;
    }
    case SkillLookKind::shock_wave: {
      // Grows from half size to full as `strength` falls.
      const double grow = 0.5 + 0.5 * (1 - strength);
      // The added 0.3 keeps the rings faintly visible at strength 0, when they are widest; from
      // 0.7 upwards they are at full alpha. At strength 0.5 the outer radius is 0.75 r.
      c.draw_circle_outline({}, r * grow, faded(Color::hex(0xf3e6a0), 0.3 + strength), 10.0);
      c.draw_circle_outline({}, r * grow * 0.75, faded(Color::hex(0xd1a64a), 0.3 + strength), 5.0);
      break;
    }
    case SkillLookKind::black_hole: {
      c.draw_circle({}, r, Color{0.08f, 0.02f, 0.12f, 0.85f});
      for (int arm = 0; arm < 3; ++arm) {
        std::array<Vec2, 16> spiral{};
        for (size_t i = 0; i < spiral.size(); ++i) {
          const double t = static_cast<double>(i) / static_cast<double>(spiral.size() - 1);
          // Each arm winds through 4 radians while its radius grows from 0.15 r to r; the arms
          // start a third of a turn apart.
          spiral[i] = Vec2::from_angle(spin_ * 0.5 + arm * eng::kTau / 3 + t * 4.0) * (r * (0.15 + 0.85 * t));
        }
        c.draw_polyline(spiral, Color::hex(0xa259ff), 4.0);
      }
      break;
    }
    case SkillLookKind::big_coin: {
      // The mark on the ground, then the coin falling onto it.
      c.draw_circle_outline({}, r, Color::hex(0xffd54a).with_alpha(0.6f), 3.0);
      // The fixed spin of 0 keeps this coin face on, so the sign drawn over it always fits.
      coin(c, r * 0.8, 0.0, Color::hex(0xf2c12e));
      c.draw_text({-r * 0.2, r * 0.25}, "$", static_cast<int>(r * 0.8), Color::hex(0x8a5a00));
      break;
    }
    case SkillLookKind::omnislash:
      crescent(c, r, Color::hex(0x7fe8ff).with_alpha(0.85f), eng::colors::white);
      break;
    case SkillLookKind::afterimage:
      crescent(c, r, faded(Color::hex(0x7fe8ff).with_alpha(0.5f), strength), faded(Color::hex(0xbff4ff), strength));
      break;
    case SkillLookKind::shadow_line: {
      c.draw_line(from, to, Color::hex(0x3a1461).with_alpha(0.8f), 16.0);
      c.draw_line(from, to, Color::hex(0xb388ff), 5.0);
      // The marker comes after the beam to cover its start, and its radius is fixed whatever the
      // size.
      c.draw_circle(from, 26.0, Color::hex(0x2a0d47));
      c.draw_circle_outline(from, 26.0, Color::hex(0xb388ff), 3.0);
      break;
    }
    case SkillLookKind::crazy_shot:
      crescent(c, r, faded(Color::hex(0xff3b3b).with_alpha(0.85f), strength), faded(Color::hex(0xffd0d0), strength));
      break;
    case SkillLookKind::invisible: {
      for (int i = 0; i < 12; ++i) {
        const double a = eng::kTau * i / 12;
        // Each dash covers 15 degrees of its 30 degree step, leaving an equal gap.
        c.draw_arc({}, r, a, a + eng::kTau / 24, Color{1, 1, 1, 0.25f}, 2.0);
      }
      break;
    }
    case SkillLookKind::mushroom: {
      c.draw_rect({{-r * 0.22, 0}, {r * 0.44, r * 0.7}}, Color::hex(0xf1e4c8));
      std::array<Vec2, 13> cap{};
      for (size_t i = 0; i < cap.size(); ++i) {
        // Angles from pi to two pi trace the upper half, since y grows downwards. The cap's flat
        // edge ends at 0.1 r and hides the top of the stem.
        const double a = eng::kPi + eng::kPi * static_cast<double>(i) / static_cast<double>(cap.size() - 1);
        cap[i] = Vec2::from_angle(a) * r + Vec2{0, r * 0.1};
      }
      c.draw_polygon(cap, Color::hex(0xd3262e));
      for (const Vec2 spot : {Vec2{-r * 0.45, -r * 0.3}, Vec2{r * 0.1, -r * 0.6}, Vec2{r * 0.5, -r * 0.2}}) {
        c.draw_circle(spot, r * 0.14, eng::colors::white);
      }
      break;
    }
    case SkillLookKind::poison_jacket: {
      // Fewer than three points enclose no area; the outline starts empty, so nothing shows until
      // the owner fills it.
      if (outline.size() >= 3) {
        c.draw_polygon(outline, Color::hex(0x54c23a).with_alpha(0.3f));
        c.draw_polyline(outline, Color::hex(0x9bff6a), 4.0, true);
      }
      break;
    }
    case SkillLookKind::coin:
      coin(c, r, spin_, Color::hex(0xf2c12e));
      break;
    case SkillLookKind::sword: {
      const std::array<Vec2, 4> blade = {Vec2{r, 0}, Vec2{-r * 0.3, -r * 0.18}, Vec2{-r * 0.4, 0},
                                         Vec2{-r * 0.3, r * 0.18}};
      c.draw_polygon(blade, Color::hex(0xdfe7ee));
      c.draw_line({-r * 0.4, -r * 0.4}, {-r * 0.4, r * 0.4}, Color::hex(0x8a6a2a), 6.0);
      c.draw_line({-r * 0.4, 0}, {-r * 0.8, 0}, Color::hex(0x5a3a1a), 6.0);
      break;
    }
    case SkillLookKind::blade: {
      std::array<Vec2, 8> star{};
      for (size_t i = 0; i < star.size(); ++i) {
        const double a = spin_ + eng::kTau * static_cast<double>(i) / 8.0;
        // Alternating long and short radii turn eight points into four spikes.
        star[i] = Vec2::from_angle(a) * (i % 2 == 0 ? r : r * 0.35);
      }
      c.draw_polygon(star, Color::hex(0x9fd8ff));
      c.draw_circle({}, r * 0.15, Color::hex(0x26506e));
      break;
    }
    case SkillLookKind::black_wave:
      crescent(c, r, Color::hex(0x141018).with_alpha(0.9f), Color::hex(0xb04dff));
      break;
    case SkillLookKind::nurse: {
      c.draw_circle({}, r, eng::colors::white);
      c.draw_rect({{-r * 0.6, -r * 0.18}, {r * 1.2, r * 0.36}}, Color::hex(0xd83a3a));
      c.draw_rect({{-r * 0.18, -r * 0.6}, {r * 0.36, r * 1.2}}, Color::hex(0xd83a3a));
      break;
    }
  }
}

}  // namespace kel
