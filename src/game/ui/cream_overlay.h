// The cream overlay of the battle screen: while the hero is creamed, splats of cream land at
// random points, slide down and fade. `set_cream_time(v)` adds one splat a frame for v
// seconds (a cream buff gives 2 s: about 120 splats at 60 frames a second); `add_cream()`
// adds one. It registers itself with the screen-effect service as "cream_effect" when
// ready, which is how buffs and monsters reach it.
#pragma once

#include <string>

#include "engine/core/clock.h"
#include "engine/ui/control.h"
#include "game/core/effect_service.h"

namespace kel {

// One splat of cream (the look of the template and of every copy).
class CreamSplat : public eng::Control {
 public:
  static constexpr eng::Vec2 kSize{90, 70};
  explicit CreamSplat(std::string name = "Splat");
  void _draw(eng::Canvas& c) override;
};

class CreamOverlay : public eng::Control, public CreamEffect {
 public:
  static constexpr double kSlide = 100.0;
  static constexpr double kSlideTime = 1.0;
  static constexpr double kFadeDelay = 0.5;
  static constexpr double kFadeTime = 2.0;

  explicit CreamOverlay(std::string name = "CreamEffect");

  double cream_time() const { return eng::to_seconds(cream_time_); }
  void set_cream_time(double seconds) override;
  void add_cream() override;
  // Splats on screen now.
  int splats() const;

  void _ready() override;
  void _process(double delta) override;

 private:
  CreamSplat* template_ = nullptr;
  eng::Nanos cream_time_ = 0;
};

}  // namespace kel
