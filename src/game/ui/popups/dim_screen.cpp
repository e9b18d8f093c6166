/*
 * Animates the alpha of a black rectangle that ignores the mouse; `dim` and `reset` both kill the
 * earlier tween first, so it cannot go on writing `color.a`.
 */
#include "game/ui/popups/dim_screen.h"

namespace kel {

DimScreen::DimScreen() : eng::ColorRect("DimScreen") {
  set_size({1080, 1920});
  set_mouse_filter(eng::MouseFilter::ignore);
  color = eng::Color{0, 0, 0, 0};
  hide();
}

void DimScreen::dim(double duration) {
  if (tween_) tween_->kill();
  show();
  color = eng::Color{0, 0, 0, 0};
  tween_ = create_tween();
  tween_->tween_method<double>([this](double a) { color.a = static_cast<float>(a); }, 0.0, kDimAlpha, duration, this);
}

void DimScreen::reset() {
  if (tween_) tween_->kill();
  hide();
  color.a = 0;
}

}  // namespace kel
