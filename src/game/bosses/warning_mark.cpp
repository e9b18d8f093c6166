/*
 * Adds up its age each frame, which drives both the pulse and the timed removal.
 */
#include "game/bosses/warning_mark.h"

#include <cmath>

#include "engine/render/canvas.h"

namespace kel {

void WarningMark::_process(double delta) {
  age_ += delta;
  // Any negative life_time disables the timer, while 0 frees the mark on its first frame.
  if (life_time >= 0 && age_ >= life_time) queue_free();
}

void WarningMark::_draw(eng::Canvas& c) {
  // Maps the sine to 0..1, so the ring's opacity runs from 0.45 to 0.85.
  const float pulse = static_cast<float>(0.5 + 0.5 * std::sin(age_ * 10.0));
  const eng::Color col{1.0f, 0.25f, 0.15f, 0.45f + 0.4f * pulse};
  c.draw_circle({0, 0}, radius, eng::Color{1.0f, 0.2f, 0.1f, 0.18f});
  c.draw_circle_outline({0, 0}, radius, col, 6.0);
  c.draw_line({-radius * 0.5, -radius * 0.5}, {radius * 0.5, radius * 0.5}, col, 6.0);
  c.draw_line({-radius * 0.5, radius * 0.5}, {radius * 0.5, -radius * 0.5}, col, 6.0);
}

}  // namespace kel
