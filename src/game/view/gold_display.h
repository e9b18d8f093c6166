// The gold counter over the hero: "+" and the sum of the gold picked up in a burst. Each
// gain that comes less than `DELAY_TIME` after the one before adds to the sum; after that
// long without gold the counter hides and the next gain starts a new sum.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"

namespace kel {

class KindLabel;

class GoldDisplay : public eng::Node2D {
 public:
  static constexpr double DELAY_TIME = 2.0;

  explicit GoldDisplay(std::string name = "GoldDisplay");

  // The sum shown; 0 while idle.
  int current = 0;
  double time_over() const { return eng::to_seconds(time_over_); }
  const std::string& text() const;
  // The coin turns while a sum is shown.
  bool flipping() const { return flipping_; }

  void add_gold(int value);

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  KindLabel* label_ = nullptr;
  eng::Nanos time_over_ = 0;
  double flip_ = 0.0;
  bool flipping_ = false;
};

}  // namespace kel
