// The touch joystick of the battle HUD. A finger put down in the lower-left part of the
// screen (left of x 810, below y 960 of the design screen) grabs the stick; dragging it
// presses the four movement actions with a strength that grows linearly from 0 at the dead
// zone's edge to 1 at the clamp zone's, so the hero reads the same actions as from keys or a
// pad stick. New touches are ignored while a popup covers the battle, but a finger that
// already holds the stick keeps steering until it is lifted. On the desktop the mouse
// drags it too (the left button stands in for a finger).
//
// It reads every event before the controls of its layer do (an input router just above
// them) and uses up only the events of the finger that holds it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace eng {
class Input;
}

namespace kel {

class VirtualJoystick : public eng::Control, public eng::InputRouter {
 public:
  enum class JoystickMode { FIXED, DYNAMIC };
  enum class VisibilityMode { ALWAYS, TOUCHSCREEN_ONLY };

  // The touch zone: a touch right of this x or above this y is not the stick's.
  static constexpr double kZoneRight = 810.0;
  static constexpr double kZoneTop = 960.0;
  static constexpr double kBaseSize = 200.0;
  static constexpr double kTipSize = 90.0;

  explicit VirtualJoystick(std::string name = "VirtualJoystick");
  ~VirtualJoystick() override;

  eng::Color pressed_color{0.6f, 0.6f, 0.6f, 1.0f};
  double deadzone_size = 10.0;   // 0 to 200
  double clampzone_size = 75.0;  // 0 to 500
  JoystickMode joystick_mode = JoystickMode::FIXED;
  VisibilityMode visibility_mode = VisibilityMode::ALWAYS;
  bool use_input_actions = true;
  std::string action_left = "ui_left";
  std::string action_right = "ui_right";
  std::string action_up = "ui_up";
  std::string action_down = "ui_down";
  // Popups beside the joystick's parent that, while shown, keep new touches off the stick.
  std::vector<std::string> blocking_popups{"UpgradeModal", "RewardSettlementModal", "RewardModal", "DeadTips"};

  // The stick left the dead zone; the squared distance of the tip; the finger was lifted.
  eng::Signal<> joystick_touchstart;
  eng::Signal<double> joystick_touchmove;
  eng::Signal<> joystick_touchsend;

  bool is_pressed() const { return pressed_; }
  eng::Vec2 get_output() const { return output_; }
  int touch_index() const { return touch_index_; }
  eng::Control* base() const { return base_; }
  eng::Control* tip() const { return tip_; }
  // The centre of the base on the screen.
  eng::Vec2 base_centre() const;
  // Where the base sits when no finger holds the stick (its top-left, in the joystick).
  void set_default_base_position(eng::Vec2 p);

  // The input the actions go to (the game's unless a test hands in its own).
  void set_input(eng::Input* input) { input_ = input; }

  // --- InputRouter
  int input_priority() const override;
  bool input_enabled() const override;
  bool input_holds(const eng::InputEvent& event) const override;
  bool route_input(const eng::InputEvent& event) override;
  void input_taken_above(const eng::InputEvent& event, bool by_blocker) override;

  void _enter_tree() override;
  void _exit_tree() override;
  void _ready() override;

 private:
  bool holding_finger(const eng::InputEvent& e) const;
  bool follow(const eng::InputEvent& e);
  bool popup_visible() const;
  eng::Vec2 to_screen_space(eng::Vec2 p) const;
  void update_stick(eng::Vec2 p);
  void reset();
  void press_axis(double v, const std::string& negative, const std::string& positive);
  eng::Input* input() const;

  eng::Control* base_ = nullptr;
  eng::Control* tip_ = nullptr;
  eng::Vec2 base_default_;
  eng::Vec2 tip_default_;
  eng::Color tip_default_color_ = eng::colors::white;
  double base_radius_ = kBaseSize / 2;
  bool pressed_ = false;
  eng::Vec2 output_;
  int touch_index_ = -1;
  eng::Input* input_ = nullptr;
  eng::SceneTree* registered_ = nullptr;
};

}  // namespace kel
