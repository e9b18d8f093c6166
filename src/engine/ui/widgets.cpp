/*
 * Draws the two widgets from their current size and fields on each call, keeping the theme colours
 * and the looked-up picture between draws until they are out of date.
 */
#include "engine/ui/widgets.h"

#include <algorithm>

namespace eng {

void ProgressRing::_draw(Canvas& c) {
  if (theme_refresh_due()) {
    ring_color_ = theme_color("ring_color");
    fill_color_ = theme_color("fill_color");
  }
  // Half the thickness comes off so the stroke stays inside the control: 100 by 80 with thickness
  // 12 gives 40 - 6 = 34. A control no larger than its thickness draws nothing.
  double radius = std::min(size().x, size().y) / 2 - thickness / 2;
  if (radius <= 0) return;
  Vec2 center = size() / 2;
  c.draw_circle_outline(center, radius, ring_color_, thickness);
  // Angles grow clockwise on screen (y points down).
  if (value_ > 0) c.draw_arc(center, radius, start_angle, start_angle + kTau * value_, fill_color_, thickness);
}

Texture NinePatchRect::texture() const {
  // A change of either the path or the resolver's generation triggers a new lookup.
  if (resolved_path_ != texture_path || resolved_for_ != texture_resolver_generation()) {
    resolved_path_ = texture_path;
    resolved_for_ = texture_resolver_generation();
    texture_ = ui_picture(texture_path);
  }
  return texture_;
}

Vec2 NinePatchRect::get_minimum_size() const {
  // The borders must fit whole.
  return {patch_margin[0] + patch_margin[2], patch_margin[1] + patch_margin[3]};
}

void NinePatchRect::_draw(Canvas& c) {
  Rect2 r{{0, 0}, size()};
  Texture t = texture();
  if (t.valid()) {
    draw_nine_patch(c, t, r, patch_margin, draw_center);
  } else {
    draw_missing_picture(c, r);
  }
}

}  // namespace eng
