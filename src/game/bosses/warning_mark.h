// A warning mark on the floor where something is going to land: a pulsing red ring with a
// cross. With `life_time` -1 it stays until it is freed; otherwise it frees itself then.
#pragma once

#include "engine/core/canvas_item.h"

namespace kel {

class WarningMark : public eng::Node2D {
 public:
  static constexpr const char* kScene = "global/effects/warning_effect";
  WarningMark() : eng::Node2D("WarningMark") { set_z_index(-1); }
  double life_time = -1.0;
  double radius = 90.0;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double age_ = 0.0;
};

}  // namespace kel
