// The on-screen action button of touch screens: holding it presses an input action as a
// key would (a press when it goes down, a release when it comes up), so a prompt that waits
// for the action fills and fires the same way with a finger or a key.
#pragma once

#include <string>

#include "engine/ui/button.h"

namespace eng {
class Input;
}

namespace kel {

class ControlFakeButton : public eng::TextureButton {
 public:
  enum class VisibilityMode { ALWAYS, TOUCHSCREEN_ONLY };
  static constexpr double kSize = 150.0;

  explicit ControlFakeButton(std::string name = "ControlFakeButton");

  std::string action = "focus";
  VisibilityMode visibility_mode = VisibilityMode::ALWAYS;
  // The letter drawn on the button while it has no picture.
  std::string caption = "E";

  // The input the action goes to (the game's unless a test hands in its own).
  void set_input(eng::Input* input) { input_ = input; }

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  void inject(bool pressed);
  eng::Input* input_ = nullptr;
};

}  // namespace kel
