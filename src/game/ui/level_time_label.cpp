#include "game/ui/level_time_label.h"

#include <cmath>

#include "engine/core/log.h"

namespace kel {

LevelTimeLabel::LevelTimeLabel(std::string name) : KindLabel(std::move(name), "LevelTimeLabel") {
  halign = eng::HAlign::center;
}

long long LevelTimeLabel::seconds_shown(double time_left) {
  if (!(time_left > 0.0)) return 0;
  // A timer counts whole nanoseconds: what lies below one of them is rounding, not a second.
  return static_cast<long long>(std::ceil(time_left - 1e-9));
}

void LevelTimeLabel::_process(double) {
  eng::Timer* t = timeup_timer.get();
  if (!t) return;
  const long long s = seconds_shown(t->time_left());
  // The text changes once a second, not every frame.
  if (s == shown_) return;
  shown_ = s;
  set_text(eng::cat(s));
}

}  // namespace kel
