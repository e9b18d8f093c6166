/*
 * Sums gold gains into one label and restarts a countdown on each gain; frames are processed only
 * until that countdown runs out.
 */
#include "game/view/gold_display.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {
constexpr double kCoin = 18.0;
constexpr double kFlipsPerSecond = 2.0;
}  // namespace

GoldDisplay::GoldDisplay(std::string name) : eng::Node2D(std::move(name)) {
  label_ = make_child<KindLabel>("Label", "GoldLabel");
  label_->valign = eng::VAlign::center;
  label_->set_rect({{kCoin + 8, 0}, {0, 0}});
  hide();
  set_process(false);
}

const std::string& GoldDisplay::text() const { return label_->text(); }

void GoldDisplay::add_gold(int value) {
  // A zero sum marks the idle state, so only the first gain of a burst restarts the coin.
  if (current == 0) {
    show();
    flipping_ = true;
    flip_ = 0.0;
    set_process(true);
  }
  current += value;
  label_->set_text(eng::cat("+", current));
  // Gains of 5 and then 3 a second later show "+8", which hides two seconds after the second gain.
  time_over_ = eng::to_nanos(DELAY_TIME);
}

void GoldDisplay::_process(double delta) {
  flip_ += delta;
  time_over_ -= eng::to_nanos(delta);
  if (time_over_ > 0) return;
  hide();
  time_over_ = eng::to_nanos(DELAY_TIME);
  current = 0;
  flipping_ = false;
  set_process(false);
}

void GoldDisplay::_draw(eng::Canvas& c) {
  // The coin turning about its upright axis.
  const double w = kCoin * std::abs(std::cos(flip_ * eng::kPi * kFlipsPerSecond));
  // The width never falls below 2, so the coin stays visible edge-on, as at 0.25 s.
  c.draw_rect({{-w / 2 + kCoin / 2, -kCoin}, {std::max(w, 2.0), kCoin * 2}}, eng::Color{1, 0.84f, 0.2f, 1});
}

}  // namespace kel
