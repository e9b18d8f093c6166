// Two drawn widgets: the progress ring of hold-to-confirm prompts, and the nine-patch
// panel that stretches a framed picture to any size.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {

// A ring filled clockwise from the top by value (0..1): the background ring all round,
// the filled arc over it. It sits centred in the control, as large as fits.
class ProgressRing : public Control {
 public:
  explicit ProgressRing(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::ignore); }
  double value() const { return value_; }
  void set_value(double v) { value_ = clamp(v, 0.0, 1.0); }
  double thickness = 12.0;
  double start_angle = -kPi / 2;  // the top

  std::string_view theme_kind() const override { return "ProgressRing"; }
  void _draw(Canvas& c) override;

 private:
  double value_ = 0.0;
  mutable Color ring_color_;
  mutable Color fill_color_;
};

// A picture drawn in nine parts: the corners at their size, the edges stretched along
// and the centre both ways, so a frame keeps its border at any size. A missing picture
// draws the stand-in frame instead.
class NinePatchRect : public Control {
 public:
  explicit NinePatchRect(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::stop); }
  std::string texture_path;
  // left, top, right, bottom, in the picture's texels
  double patch_margin[4] = {16, 16, 16, 16};
  bool draw_center = true;

  std::string_view theme_kind() const override { return "NinePatchRect"; }
  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;
  Texture texture() const;

 private:
  mutable Texture texture_;
  mutable std::string resolved_path_;
  mutable uint64_t resolved_for_ = 0;
};

}  // namespace eng
