// The owner of a navigation agent that takes the agent's answer directly (see
// NavigationAgent2D::set_velocity_receiver), apart from the agent so that the owner's
// header need not include it.
#pragma once

#include "engine/core/math.h"

namespace eng {

// A crowd's owners each get their safe velocity every step, and a plain call reads nothing
// beyond the owner itself.
class SafeVelocityReceiver {
 public:
  virtual void on_safe_velocity(Vec2 safe_velocity) = 0;

 protected:
  ~SafeVelocityReceiver() = default;
};

}  // namespace eng
