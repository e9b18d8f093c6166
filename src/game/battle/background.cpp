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

FpsLabel::FpsLabel(std::string name) : eng::Label(std::move(name), "FPS 0") {}

void FpsLabel::_process(double delta) {
  ++frames_;
  window_ += delta;
  if (window_ >= 1.0) {
    fps_ = frames_;
    frames_ = 0;
    window_ -= 1.0;
    set_text(eng::cat("FPS ", fps_));
  }
}

}  // namespace kel
