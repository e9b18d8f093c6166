/*
 * Draws the battle's backdrop veil, low-health rim and frame counter from plain values. Calling
 * blur() only arms the tween; _process() then moves the three parameters while running_ is set,
 * and _draw() derives the veil from blur_amount. The rim has no tween and follows multiplier
 * directly.
 */
#include "game/battle/background.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/canvas.h"

namespace kel {

Background::Background(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  hide();
}

void Background::blur() {
  show();
  running_ = true;
  elapsed_ = 0.0;
  // Starting from the present values lets a blur() called during a running one go on without a
  // jump.
  from_zoom_ = zoom;
  from_alpha_ = alpha_blend;
  from_blur_ = blur_amount;
}

void Background::reset() {
  running_ = false;
  zoom = 1.0;
  alpha_blend = 0.0;
  blur_amount = 0.0;
  hide();
}

void Background::_process(double delta) {
  if (!running_) return;
  elapsed_ = std::min(elapsed_ + delta, kBlurTime);
  const double t = elapsed_ / kBlurTime;
  zoom = from_zoom_ + (kZoom - from_zoom_) * t;
  alpha_blend = from_alpha_ + (0.0 - from_alpha_) * t;
  blur_amount = from_blur_ + (kBlurAmount - from_blur_) * t;
  if (elapsed_ >= kBlurTime) running_ = false;
}

void Background::_draw(eng::Canvas& c) {
  const auto depth = static_cast<float>(std::clamp(blur_amount / kBlurAmount, 0.0, 1.0));
  c.draw_rect({{0, 0}, size()}, eng::Color{0.05f, 0.04f, 0.08f, 0.55f * depth});
}

HealthWarning::HealthWarning(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
}

void HealthWarning::_draw(eng::Canvas& c) {
  const double depth = std::clamp(1.0 - multiplier / 0.8, 0.0, 1.0);
  if (depth <= 0.3) return;  // only the last part of the bar shows
  // At multiplier 0.4 the depth is 0.5, so a is 0.2 / 0.7 * 0.55, about 0.157, split over three
  // nested rims 20, 40 and 60 wide that overlap at the screen's edge.
  const auto a = static_cast<float>((depth - 0.3) / 0.7 * 0.55);
  const eng::Vec2 s = size();
  constexpr double kRim = 60.0;
  for (int i = 0; i < 3; ++i) {
    const double w = kRim * (i + 1) / 3.0;
    const eng::Color red{0.85f, 0.05f, 0.05f, a / 3.0f};
    c.draw_rect({{0, 0}, {s.x, w}}, red);
    c.draw_rect({{0, s.y - w}, {s.x, w}}, red);
    c.draw_rect({{0, w}, {w, s.y - 2 * w}}, red);
    c.draw_rect({{s.x - w, w}, {w, s.y - 2 * w}}, red);
  }
}

FpsLabel::FpsLabel(std::string name) : eng::Label(std::move(name), "FPS 0") {}

void FpsLabel::_process(double delta) {
  ++frames_;
  window_ += delta;
  if (window_ >= 1.0) {
    fps_ = frames_;
    frames_ = 0;
    // Subtracting keeps the overshoot: 1.01 leaves 0.01 for the next window.
    window_ -= 1.0;
    set_text(eng::cat("FPS ", fps_));
  }
}

}  // namespace kel
