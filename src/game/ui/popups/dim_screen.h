// The dimmer behind an open popup: a full-screen rectangle that the battle scene darkens to
// half-transparent black when a popup opens and clears when it closes.
#pragma once

#include <memory>

#include "engine/core/tween.h"
#include "engine/ui/control.h"

namespace kel {

class DimScreen : public eng::ColorRect {
 public:
  static constexpr float kDimAlpha = 0.5f;
  DimScreen();
  // Shows it and darkens it linearly from clear to half black over `duration` seconds.
  void dim(double duration = 0.5);
  // Hidden and clear.
  void reset();

 private:
  std::shared_ptr<eng::Tween> tween_;
};

}  // namespace kel
