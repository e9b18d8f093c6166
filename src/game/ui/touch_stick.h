// A touch joystick that covers the screen: a finger put down anywhere becomes the stick's
// centre, dragging it presses the move actions with the drag's strength (a full press at
// `radius` design pixels), lifting it releases them. Keyboard and gamepad press the same
// actions, so the hero reads one input whatever the device.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {
class Input;
}

namespace kel {

class TouchStick : public eng::Control {
 public:
  static constexpr double kDeadZone = 0.1;
  explicit TouchStick(std::string name = "TouchStick");
  double radius = 160.0;
  // The input the actions go to (the runtime's unless a test hands in its own).
  void set_input(eng::Input* input) { input_ = input; }

  bool active() const { return finger_ >= 0; }
  eng::Vec2 vector() const { return vector_; }

  void _input(const eng::InputEvent& event) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Input* input() const;
  void push(eng::Vec2 v);
  int finger_ = -1;
  eng::Vec2 origin_;
  eng::Vec2 vector_;
  eng::Input* input_ = nullptr;
};

}  // namespace kel
