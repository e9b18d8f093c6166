/*
 * Draws a dark band with white streaks that run leftwards behind a boss's name. The name is kept
 * in a field and mirrored into a child label, while the streaks are computed afresh on each draw
 * from one running clock.
 */
#include "game/ui/speed_effect.h"

#include <cmath>

#include "game/view/game_theme.h"

namespace kel {

SpeedEffect::SpeedEffect(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_rect({{0, 700}, {1080, kHeight}});
  name_label_ = make_child<KindLabel>("BossName", "BossName");
  name_label_->halign = eng::HAlign::center;
  name_label_->valign = eng::VAlign::center;
  name_label_->set_rect({{0, 0}, {1080, kHeight}});
}

void SpeedEffect::set_boss_name(const std::string& name) {
  boss_name_ = name;
  name_label_->set_text(name);
}

const std::string& SpeedEffect::shown_name() const { return name_label_->text(); }

void SpeedEffect::_ready() { name_label_->set_text(boss_name_); }

// The clock stands still while the banner is hidden and is not reset, so the streaks resume where
// they stopped.
void SpeedEffect::_process(double delta) {
  if (is_visible_in_tree()) time_ += delta;
}

void SpeedEffect::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size()}, eng::Color{0.05f, 0.02f, 0.02f, 0.75f});
  // Streaks rushing to the left.
  for (int i = 0; i < 14; ++i) {
    const double y = 16 + i * (size().y - 32) / 13.0;
    const double len = 120 + 90 * std::fmod(i * 0.37, 1.0);
    // Runs from 1080, the right edge, down to -400 and wraps; the longest streak is under 210
    // wide, so it has left the screen before it jumps back.
    const double x = std::fmod(1080 + 200 - std::fmod(time_ * (900 + i * 37), 1080 + 400), 1080 + 400) - 200;
    c.draw_line({x, y}, {x + len, y}, eng::Color{1, 1, 1, 0.25f}, 4.0);
  }
  c.draw_line({0, 0}, {size().x, 0}, eng::Color{1.0f, 0.35f, 0.25f, 0.9f}, 6.0);
  c.draw_line({0, size().y}, {size().x, size().y}, eng::Color{1.0f, 0.35f, 0.25f, 0.9f}, 6.0);
}

}  // namespace kel
