// The game draws in a fixed design space (portrait 1080 x 1920) that is scaled, keeping
// its aspect, into whatever window it gets; the bars left over stay black. Input
// positions come back through the same mapping.
#pragma once

#include "engine/core/math.h"

namespace eng {

struct Letterbox {
  Vec2 design_size{1080, 1920};
  Vec2 window_size{540, 960};

  double scale() const {
    if (design_size.x <= 0 || design_size.y <= 0) return 1.0;
    return std::min(window_size.x / design_size.x, window_size.y / design_size.y);
  }
  // Top-left corner of the design area inside the window, in window pixels.
  Vec2 offset() const { return (window_size - design_size * scale()) * 0.5; }
  Rect2 viewport() const { return {offset(), design_size * scale()}; }
  Vec2 to_design(Vec2 window_px) const {
    double s = scale();
    return s > 0 ? (window_px - offset()) / s : Vec2{};
  }
  Vec2 to_window(Vec2 design) const { return design * scale() + offset(); }
};

}  // namespace eng
