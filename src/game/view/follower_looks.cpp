/*
 * Draws follower badges, beams and area rings from plain public fields, which their owners set and
 * these nodes only read. A badge looks up its colour and letter by kind and paints halo, disc,
 * rim, emblem and letter in that order. Beams and rings turn `strength` into opacity alone, so
 * their size does not change as they fade. A new follower kind needs a case in each of the four
 * switches here.
 */
#include "game/view/follower_looks.h"

#include <algorithm>
#include <cmath>

namespace kel {

const char* follower_kind_name(FollowerKind kind) {
  switch (kind) {
    case FollowerKind::laser:
      return "laser";
    case FollowerKind::melee:
      return "melee";
    case FollowerKind::nurse:
      return "nurse";
    case FollowerKind::nut:
      return "nut";
    case FollowerKind::poison:
      return "poison";
    case FollowerKind::ranged:
      return "ranged";
    case FollowerKind::slow:
      return "slow";
  }
  // Reached only by a value outside the listed kinds; callers get an empty text, not null.
  return "";
}

// --- FollowerBadge

namespace {

// The letter over each badge (the nurse heals: H; the nut keeps N).
const char* letter_of(FollowerKind kind) {
  switch (kind) {
    case FollowerKind::laser:
      return "L";
    case FollowerKind::melee:
      return "M";
    case FollowerKind::nurse:
      return "H";
    case FollowerKind::nut:
      return "N";
    case FollowerKind::poison:
      return "P";
    case FollowerKind::ranged:
      return "R";
    case FollowerKind::slow:
      return "S";
  }
  return "";
}

}  // namespace

FollowerBadge::FollowerBadge(FollowerKind k, std::string name) : eng::Node2D(std::move(name)), kind(k) {}

eng::Color FollowerBadge::color_of(FollowerKind kind) {
  switch (kind) {
    case FollowerKind::laser:
      return eng::Color::hex(0x3fd0e8);
    case FollowerKind::melee:
      return eng::Color::hex(0xe0483e);
    case FollowerKind::nurse:
      return eng::Color::hex(0xf5f5f5);
    case FollowerKind::nut:
      return eng::Color::hex(0x9a6a3a);
    case FollowerKind::poison:
      return eng::Color::hex(0x7bc043);
    case FollowerKind::ranged:
      return eng::Color::hex(0xf2c94c);
    case FollowerKind::slow:
      return eng::Color::hex(0x6f8fff);
  }
  return eng::colors::white;
}

void FollowerBadge::_draw(eng::Canvas& c) {
  const double r = radius;
  const eng::Color body = color_of(kind);
  // The nurse's disc is nearly white, so her rim and cross share a red ink; the other kinds use a
  // dark one.
  const eng::Color ink = kind == FollowerKind::nurse ? eng::Color::hex(0xd83a3a) : eng::Color::hex(0x1d2230);
  // Drawn first so that the disc covers its middle and only a halo remains: at radius 24 it
  // reaches 34.8.
  if (busy) c.draw_circle({0, 0}, r * 1.45, body.with_alpha(0.35f));
  c.draw_circle({0, 0}, r, body);
  c.draw_circle_outline({0, 0}, r, ink, 3.0);
  // Emblem positions and lengths are fractions of `r`, but line widths are fixed pixels, so a much
  // larger or smaller badge changes the emblem's proportions.
  switch (kind) {
    case FollowerKind::laser: {
      // A lens with a beam slot.
      c.draw_circle({0, 0}, r * 0.5, eng::Color::hex(0x0b4f6c));
      c.draw_circle({0, 0}, r * 0.22, eng::colors::white);
      break;
    }
    case FollowerKind::melee: {
      // A blade across the body.
      c.draw_line({-r * 0.7, r * 0.7}, {r * 0.8, -r * 0.8}, eng::Color::hex(0xd9dde3), 6.0);
      c.draw_line({-r * 0.55, r * 0.25}, {-r * 0.2, r * 0.6}, ink, 5.0);
      break;
    }
    case FollowerKind::nurse: {
      // A red cross.
      c.draw_rect({{-r * 0.16, -r * 0.6}, {r * 0.32, r * 1.2}}, ink);
      c.draw_rect({{-r * 0.6, -r * 0.16}, {r * 1.2, r * 0.32}}, ink);
      break;
    }
    case FollowerKind::nut: {
      // A shell: a thick rim and a seam.
      c.draw_circle_outline({0, 0}, r * 0.8, eng::Color::hex(0x5a3b1e), 7.0);
      c.draw_line({0, -r}, {0, r}, eng::Color::hex(0x5a3b1e), 4.0);
      break;
    }
    case FollowerKind::poison: {
      // Three spores.
      for (int i = 0; i < 3; ++i) {
        // Subtracting a quarter turn puts the first spore at the top, with the others 120 degrees
        // apart.
        const eng::Vec2 p = eng::Vec2::from_angle(eng::kTau * i / 3.0 - eng::kPi / 2) * (r * 0.45);
        c.draw_circle(p, r * 0.2, eng::Color::hex(0x3d6b1f));
      }
      break;
    }
    case FollowerKind::ranged: {
      // A muzzle pointing right.
      c.draw_rect({{0, -r * 0.18}, {r * 1.1, r * 0.36}}, ink);
      c.draw_circle({0, 0}, r * 0.3, ink);
      break;
    }
    case FollowerKind::slow: {
      // A snowflake.
      for (int i = 0; i < 3; ++i) {
        const eng::Vec2 d = eng::Vec2::from_angle(eng::kPi * i / 3.0) * (r * 0.7);
        c.draw_line(-d, d, eng::colors::white, 4.0);
      }
      break;
    }
  }
  // Bottom alignment makes the letter grow upwards from 6 px above the disc.
  c.draw_text({0, -r - 6}, letter_of(kind), 26, body, eng::HAlign::center, eng::VAlign::bottom);
}

// --- BeamLine

BeamLine::BeamLine(std::string name) : eng::Node2D(std::move(name)) {}

void BeamLine::_draw(eng::Canvas& c) {
  // Clamped so that a strength outside 0 to 1 cannot push the opacity out of range.
  const float a = static_cast<float>(std::clamp(strength, 0.0, 1.0));
  // Three strokes from wide to narrow make the glow, the beam and its white core: 32.4, 18 and 6.3
  // px at the default width. The narrow ones must come last or the wide ones would cover them.
  c.draw_line(from, to, color.with_alpha(0.45f * a), width * 1.8);
  c.draw_line(from, to, color.with_alpha(a), width);
  c.draw_line(from, to, eng::colors::white.with_alpha(a), width * 0.35);
  c.draw_circle(from, width * 1.3, eng::colors::white.with_alpha(0.9f * a));
}

// --- AreaRing

AreaRing::AreaRing(double r, eng::Color col, std::string name) : eng::Node2D(std::move(name)), radius(r), color(col) {}

void AreaRing::_draw(eng::Canvas& c) {
  const float a = static_cast<float>(std::clamp(strength, 0.0, 1.0));
  // The fill stays much fainter than the rim, so what lies under the area can still be seen.
  c.draw_circle({0, 0}, radius, color.with_alpha(0.28f * a));
  c.draw_circle_outline({0, 0}, radius, color.with_alpha(0.9f * a), 5.0);
}

}  // namespace kel
