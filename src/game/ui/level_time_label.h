// The stage timer of the HUD: the whole seconds left on the wave spawner's stage timer,
// rounded up (12.2 s left shows 13). Without a timer (the spawner freed) it keeps its text.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/timer.h"
#include "game/view/game_theme.h"

namespace kel {

class LevelTimeLabel : public KindLabel {
 public:
  explicit LevelTimeLabel(std::string name = "LevelTimeLabel");

  eng::NodeRef<eng::Timer> timeup_timer;
  void set_timer(eng::Timer* timer) { timeup_timer = eng::NodeRef<eng::Timer>(timer); }

  // The seconds shown for a time left.
  static long long seconds_shown(double time_left);

  void _process(double delta) override;

 private:
  long long shown_ = -1;
};

}  // namespace kel
