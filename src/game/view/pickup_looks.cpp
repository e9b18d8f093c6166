/*
 * Draws the coin and the floor light of a dropped item from plain circles and lines, and maps a
 * rarity to that light's colour.
 */
#include "game/view/pickup_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/canvas.h"

namespace kel {

eng::Color drop_light_color(int rarity) {
  static constexpr uint32_t kLight[6] = {0xFFFFFF, 0x6495DD, 0xC256CD, 0xECAD4B, 0xE93E3E, 0xA04D1F};
  // Rarity 1 takes index 0; 0 is raised to 1 and 9 is lowered to 6.
  return eng::Color::hex(kLight[std::clamp(rarity, 1, 6) - 1]);
}

void CoinLook::_draw(eng::Canvas& c) {
  c.draw_circle({0, 0}, kRadius, eng::Color::hex(0xF5C542));
  c.draw_circle_outline({0, 0}, kRadius, eng::Color::hex(0xB8860B), 3.0);
  c.draw_line({0, -kRadius * 0.5}, {0, kRadius * 0.5}, eng::Color::hex(0xB8860B), 3.0);
}

// The largest disc has alpha 0.12 and the smallest 0.36, and they overlap, so the centre is
// brightest.
void ItemGlow::_draw(eng::Canvas& c) {
  // Three rings fading outward stand in for a soft light.
  for (int i = 3; i >= 1; --i) c.draw_circle({0, 0}, kRadius * i / 3.0, color.with_alpha(0.12f * (4 - i)));
}

void ShineRays::_draw(eng::Canvas& c) {
  for (int i = 0; i < kRays; ++i) {
    // Eight rays lie 45 degrees apart, each running from 31.5 to 70 pixels out.
    const double a = 2.0 * M_PI * i / kRays;
    const eng::Vec2 dir{std::cos(a), std::sin(a)};
    c.draw_line(dir * (kLength * 0.45), dir * kLength, color.with_alpha(0.5f), 4.0);
  }
}

}  // namespace kel
