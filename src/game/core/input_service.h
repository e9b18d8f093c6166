// The input service: between the platform's input and the game's screens. It tells the
// screens whether the player is using a gamepad (prompts then show pad buttons), hides the
// mouse pointer while keys or a pad are used and shows it again when the mouse moves, makes
// a held D-pad direction repeat the interface's navigation action, and passes on the
// application's focus notices.
//
// It sees every event before the interface does (an input router above every layer that
// never uses an event up) and keeps running while the game is paused.
#pragma once

#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace eng {
class Input;
struct InputEvent;
}  // namespace eng

namespace kel {

class InputService : public eng::Node, public eng::InputRouter {
 public:
  // The navigation actions of the D-pad directions, in the order they are tried.
  static constexpr const char* kRepeatActions[4] = {"ui_up", "ui_down", "ui_left", "ui_right"};

  // Without an input (a test world), pointer and repeat do nothing.
  explicit InputService(eng::Input* input);
  ~InputService() override;

  bool using_gamepad = false;
  bool hide_mouse = true;
  double echo_delay = 0.2;  // seconds between repeats of a held D-pad direction

  // The popup host pauses the game when the window loses the focus.
  eng::Signal<> game_lost_focus;
  eng::Signal<> game_regained_focus;

  // --- event tests for the screens
  // A pressed button of that name (SDL's controller names: "a", "dpup", "leftshoulder", ...)
  // pushed at least `threshold`, or that axis ("leftx", "triggerleft", ...) past it.
  static bool is_joypad_pressed(const eng::InputEvent& event, std::string_view event_name, double threshold = 0.7);
  static bool is_shoulder_event(const eng::InputEvent& event);
  static bool is_shoulder_pressed(const eng::InputEvent& event, double threshold = 0.7);
  static bool is_shoulder_released(const eng::InputEvent& event, double threshold = 0.1);

  // --- what the platform tells
  void on_focus_changed(bool focused);
  void on_joy_connection_changed(int device, bool connected);

  bool repeat_running() const { return repeat_running_; }

  // --- InputRouter: first to see everything, never uses it up
  int input_priority() const override;
  bool input_enabled() const override { return is_inside_tree(); }
  bool route_input(const eng::InputEvent& event) override;

  void _enter_tree() override;
  void _exit_tree() override;
  void _process(double delta) override;

 private:
  void fire_repeat();
  bool dpad_held() const;

  eng::Input* input_;
  eng::SceneTree* registered_ = nullptr;
  eng::Nanos repeat_left_ = 0;
  bool repeat_running_ = false;
  bool released_ = false;
};

}  // namespace kel
