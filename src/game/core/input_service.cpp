/*
 * Watches every routed event to track whether a pad or the keyboard is in use and to show or hide
 * the mouse, and turns a held direction button into repeated navigation actions. route_input and
 * _process share the repeat state: _process starts and counts down the delay, while a button event
 * seen in between marks it as cancelled. Focus changes and pad disconnections become signals, and
 * the static helpers at the end judge single events without any state.
 */
#include "game/core/input_service.h"

#include <SDL_gamecontroller.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/input/input.h"

namespace kel {

namespace {

// fire_repeat uses the same index for this table and kRepeatActions, so both must keep one order.
constexpr SDL_GameControllerButton kDpad[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                               SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
constexpr int kFirstPad = 0;

bool is_trigger(SDL_GameControllerAxis a) {
  return a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

}  // namespace

InputService::InputService(eng::Input* input) : eng::Node("InputService"), input_(input) {
  // Keeps the delay counting and the events handled while the game is paused, so menus can still
  // be navigated.
  set_process_mode(eng::ProcessMode::Always);
}

InputService::~InputService() {
  // `registered_` is still set only if _exit_tree has not run; without this the tree would keep a
  // pointer to a dead router.
  if (registered_) registered_->remove_input_router(this);
}

int InputService::input_priority() const { return INT_MAX; }

void InputService::_enter_tree() {
  registered_ = tree();
  registered_->add_input_router(this);
  if (input_) {
    // These callbacks capture this object, which is why _exit_tree must clear them.
    input_->on_focus_changed = [this](bool focused) { on_focus_changed(focused); };
    input_->on_joy_connection_changed = [this](int device, bool connected) {
      on_joy_connection_changed(device, connected);
    };
  }
}

void InputService::_exit_tree() {
  if (registered_) registered_->remove_input_router(this);
  registered_ = nullptr;
  if (input_) {
    input_->on_focus_changed = nullptr;
    input_->on_joy_connection_changed = nullptr;
  }
}

// Returns false for every event: it observes input and claims none of it. Only button events
// switch to gamepad mode; axis events leave `using_gamepad` as it was. Emulated mouse motion does
// not bring the pointer back.
bool InputService::route_input(const eng::InputEvent& e) {
  const bool pad = e.is_joypad();
  const bool key = e.is_key();
  if (input_) {
    if (hide_mouse && input_->is_mouse_visible() && (pad || key)) {
      input_->set_mouse_visible(false);
    } else if (e.type == eng::InputEventType::mouse_motion && !e.emulated && !input_->is_mouse_visible()) {
      input_->set_mouse_visible(true);
    }
  }
  if (e.type == eng::InputEventType::joy_button) {
    using_gamepad = true;
    // Any button while a repeat waits, the direction's own release included, cancels it.
    if (repeat_running_) released_ = true;
  } else if (key) {
    using_gamepad = false;
  }
  return false;
}

bool InputService::dpad_held() const {
  if (!input_) return false;
  for (SDL_GameControllerButton b : kDpad) {
    if (input_->is_joy_button_pressed(kFirstPad, b)) return true;
  }
  return false;
}

// With an echo_delay of 0.25 s and frames of 0.1 s, the third frame after the start fires (0.25 -
// 0.3 is below zero) and the fourth starts the next delay if a direction is still held.
void InputService::_process(double delta) {
  // The repeat restarts in the frame after it fired, so a held direction repeats every
  // echo_delay plus one frame.
  const bool was_running = repeat_running_;
  if (was_running) {
    repeat_left_ -= eng::to_nanos(delta);
    if (repeat_left_ <= 0) {
      repeat_running_ = false;
      fire_repeat();
    }
  }
  if (!was_running && !repeat_running_ && dpad_held()) {
    // A cancel lasts for one delay only: the cancelled countdown still runs out, fires nothing,
    // and the next one starts fresh here.
    released_ = false;
    repeat_running_ = true;
    repeat_left_ = eng::to_nanos(echo_delay);
  }
}

void InputService::fire_repeat() {
  if (released_ || !input_) return;
  // The first held direction in table order wins, so with up and left both held only up repeats.
  for (int i = 0; i < 4; ++i) {
    if (!input_->is_joy_button_pressed(kFirstPad, kDpad[i])) continue;
    // A press and its release: the navigation steps once and the action does not stay held
    // after the pad lets go (the pad's own release frees only the pad's binding).
    input_->parse_input_event(eng::InputEvent::make_action(kRepeatActions[i], true));
    input_->parse_input_event(eng::InputEvent::make_action(kRepeatActions[i], false));
    return;
  }
}

void InputService::on_focus_changed(bool focused) { (focused ? game_regained_focus : game_lost_focus).emit(); }

void InputService::on_joy_connection_changed(int, bool connected) {
  // Losing any pad is reported just like losing window focus; connecting one emits nothing.
  if (!connected) game_lost_focus.emit();
}

bool InputService::is_joypad_pressed(const eng::InputEvent& e, std::string_view name, double threshold) {
  const std::string n(name);
  if (e.type == eng::InputEventType::joy_button) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.c_str());
    return b != SDL_CONTROLLER_BUTTON_INVALID && e.pressed && e.joy_button == b && e.pressure >= threshold;
  }
  if (e.type == eng::InputEventType::joy_axis) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(n.c_str());
    return a != SDL_CONTROLLER_AXIS_INVALID && e.axis == a && std::abs(e.axis_value) > threshold;
  }
  return false;
}

bool InputService::is_shoulder_event(const eng::InputEvent& e) {
  return e.type == eng::InputEventType::joy_axis && is_trigger(e.axis);
}

bool InputService::is_shoulder_pressed(const eng::InputEvent& e, double threshold) {
  return is_shoulder_event(e) && e.axis_value > threshold;
}

// Complements is_shoulder_pressed: at a threshold of 0.5, a trigger value of 0.5 is released and
// 0.51 is pressed. For any event that is not a trigger axis both return false, so "not pressed"
// does not mean "released".
bool InputService::is_shoulder_released(const eng::InputEvent& e, double threshold) {
  return is_shoulder_event(e) && e.axis_value <= threshold;
}

}  // namespace kel
