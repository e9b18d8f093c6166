/*
 * Scatters short-lived cream splats over the battle screen. While cream time remains, _process
 * adds one per frame through add_cream(), and each splat then runs its own tween and frees itself,
 * so the overlay keeps no list of them.
 */
#include "game/ui/cream_overlay.h"

#include "engine/core/rng.h"
#include "engine/core/tween.h"
#include "game/core/services.h"

namespace kel {

// --- CreamSplat

CreamSplat::CreamSplat(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_size(kSize);
}

void CreamSplat::_draw(eng::Canvas& c) {
  const eng::Color cream{0.99f, 0.96f, 0.88f, 0.92f};
  const eng::Vec2 s = size();
  c.draw_circle(s * 0.5, s.y * 0.42, cream);
  c.draw_circle({s.x * 0.25, s.y * 0.4}, s.y * 0.25, cream);
  c.draw_circle({s.x * 0.75, s.y * 0.55}, s.y * 0.28, cream);
  c.draw_circle({s.x * 0.5, s.y * 0.85}, s.y * 0.15, cream);
}

// --- CreamOverlay

CreamOverlay::CreamOverlay(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_rect({{0, 0}, {1080, 1920}});
  // Stays hidden for good; copies take their size from it, and splats() leaves it out of the
  // count.
  template_ = make_child<CreamSplat>("Instance");
  template_->hide();
}

void CreamOverlay::_ready() {
  if (Services* s = services_if_any()) s->effect().register_node("cream_effect", this);
}

// Replaces the time left and does not add to it.
void CreamOverlay::set_cream_time(double seconds) { cream_time_ = eng::to_nanos(seconds); }

int CreamOverlay::splats() const { return child_count() - 1; }

void CreamOverlay::add_cream() {
  eng::Rng& rng = eng::global_rng();
  auto splat = std::make_unique<CreamSplat>();
  splat->set_size(template_->size());
  CreamSplat* s = add_child(std::move(splat));
  s->set_position({static_cast<double>(rng.randi_range(0, static_cast<int64_t>(size().x))),
                   static_cast<double>(rng.randi_range(0, static_cast<int64_t>(size().y)))});
  // It grows about its lower-right corner.
  s->set_pivot_offset(s->size());
  const double k = rng.randf_range(2.0, 4.0);
  s->set_scale({k, k});
  s->show();
  auto tw = s->create_tween();
  tw->set_parallel(true);
  const eng::Vec2 from = s->position();
  tw->tween_method<double>([s, from](double dy) { s->set_position({from.x, from.y + dy}); }, 0.0, kSlide, kSlideTime, s)
      .set_trans(eng::Trans::Quart)
      .set_ease(eng::Ease::In);
  tw->tween_modulate_alpha(s, 0.0, kFadeTime).set_delay(kFadeDelay);
  // chain() makes this step wait for the parallel ones. The slide ends after 1 s and the fade
  // after 0.5 + 2 = 2.5 s, so the splat is freed at 2.5 s.
  tw->chain().tween_callback([s] { s->queue_free(); });
}

void CreamOverlay::_process(double delta) {
  if (cream_time_ <= 0) return;
  // The frame that uses up the time still adds its splat: 0.05 s at 0.02 s a frame gives three.
  cream_time_ -= eng::to_nanos(delta);
  add_cream();
}

}  // namespace kel
