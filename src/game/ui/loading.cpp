/*
 * Draws an opaque full-screen cover whose arc turns and whose text follows `progress` each frame.
 * Fading in starts that per-frame work and shows the cover; fading out stops it first, so arc and
 * text stand still while the cover disappears. The cover is already hidden when
 * `fade_out_finished` goes out.
 */
#include "game/ui/loading.h"

#include <cmath>
#include <cstdio>

#include "engine/core/tween.h"

namespace kel {

void Spinner::_draw(eng::Canvas& c) {
  eng::Vec2 centre = size() * 0.5;
  // The stroke is 10 wide and half lies outside the radius: for a side of 100 the radius is 44 and
  // the edge reaches 49.
  double r = std::min(size().x, size().y) * 0.5 - 6;
  c.draw_circle_outline(centre, r, eng::Color(1, 1, 1, 0.15f), 10);
  c.draw_arc(centre, r, 0.0, eng::kPi * 0.6, eng::Color(1.0f, 0.85f, 0.3f, 1.0f), 10);
}

Loading::Loading() : ColorRect("Loading") {
  color = eng::Color(0.05f, 0.05f, 0.07f, 1.0f);
  set_rect({{0, 0}, {1080, 1920}});
}

void Loading::_ready() {
  spin_ = make_child<Spinner>("Spin");
  spin_->set_rect({{490, 860}, {100, 100}});
  spin_->set_pivot_offset({50, 50});
  label_ = make_child<eng::Label>("Label", progress_text(progress));
  label_->font_size = 40;
  label_->halign = eng::HAlign::center;
  label_->set_rect({{0, 1000}, {1080, 60}});
  hide();
  set_process(false);
}

// Rounding comes before the cast because 0.29 * 100 lands just under 29 in binary and would be cut
// to 28.
std::string Loading::progress_text(double p) {
  // Snapped to hundredths of a percent, shown as a whole number: 37.5 % reads 37.
  double pct = std::round(p * 100.0 * 100.0) / 100.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "Loading... %d%%", static_cast<int>(pct));
  return buf;
}

void Loading::_process(double delta) {
  if (spin_) spin_->set_rotation(spin_->rotation() + eng::deg_to_rad(speed * delta));
  if (label_) label_->set_text(progress_text(progress));
}

void Loading::fade_in() {
  fading_out_ = false;
  set_process(true);
  show();
  set_modulate(eng::Color(1, 1, 1, 0));
  auto tw = create_tween();
  tw->tween_modulate_alpha(this, 1.0, 0.2);  // "fade_int"
}

void Loading::fade_out() {
  set_process(false);
  fading_out_ = true;
  auto tw = create_tween();
  tw->tween_modulate_alpha(this, 0.0, 0.3);  // "fade_out"
  tw->finished.connect(this, [this] {
    fading_out_ = false;
    hide();
    fade_out_finished.emit();
  });
}

}  // namespace kel
