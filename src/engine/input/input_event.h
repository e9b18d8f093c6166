// One input event, real (from SDL) or injected (by the game or a test). A flat struct
// rather than a variant: nodes receive it by const reference, look at `type`, and read
// the few fields that kind uses. Positions are always in design space.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace eng {

enum class InputEventType : uint8_t {
  none,
  key,
  mouse_button,
  mouse_motion,
  mouse_wheel,
  joy_button,
  joy_axis,
  screen_touch,
  screen_drag,
  action,
};

const char* input_event_type_name(InputEventType t);

struct InputEvent {
  InputEventType type = InputEventType::none;

  // key, mouse_button, joy_button, screen_touch, action
  bool pressed = false;

  // key
  SDL_Keycode keycode = SDLK_UNKNOWN;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  bool echo = false;  // auto-repeat of a held key
  uint16_t mods = 0;  // KMOD_* flags held with the key

  // mouse_button (SDL_BUTTON_LEFT ...), mouse_motion, screen_touch, screen_drag
  int button = 0;
  uint32_t button_mask = 0;  // mouse_motion: SDL_BUTTON(n) bits held during the motion
  Vec2 position;             // design space
  Vec2 relative;             // design space, motion and drag; mouse_wheel: notches (x, y up > 0)
  // A mouse event that SDL made up from a touch, or a touch event that Input made up from
  // the left mouse button (set_emulate_touch_from_mouse). Widgets that take both mouse
  // and touch ignore these, or they would act twice.
  bool emulated = false;

  // joy_button, joy_axis: device is our small pad number (0 = first pad connected)
  int device = 0;
  SDL_GameControllerButton joy_button = SDL_CONTROLLER_BUTTON_INVALID;
  SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
  double axis_value = 0.0;  // -1..1 for sticks, 0..1 for triggers
  double pressure = 0.0;    // joy_button: 1 when pressed (digital pads)

  // screen_touch, screen_drag
  int finger = 0;

  // action
  std::string action;
  double strength = 0.0;

  static InputEvent make_key(SDL_Keycode code, bool pressed, uint16_t mods = 0,
                             SDL_Scancode scan = SDL_SCANCODE_UNKNOWN, bool echo = false);
  static InputEvent make_mouse_button(int button, bool pressed, Vec2 position);
  static InputEvent make_mouse_motion(Vec2 position, Vec2 relative, uint32_t button_mask = 0);
  static InputEvent make_mouse_wheel(Vec2 position, Vec2 notches);
  static InputEvent make_joy_button(int device, SDL_GameControllerButton button, bool pressed);
  static InputEvent make_joy_axis(int device, SDL_GameControllerAxis axis, double value);
  static InputEvent make_touch(int finger, bool pressed, Vec2 position);
  static InputEvent make_drag(int finger, Vec2 position, Vec2 relative);
  static InputEvent make_action(std::string name, bool pressed, double strength = 1.0);

  bool is_key() const { return type == InputEventType::key; }
  bool is_mouse() const {
    return type == InputEventType::mouse_button || type == InputEventType::mouse_motion ||
           type == InputEventType::mouse_wheel;
  }
  bool is_joypad() const { return type == InputEventType::joy_button || type == InputEventType::joy_axis; }
  bool is_touch() const { return type == InputEventType::screen_touch || type == InputEventType::screen_drag; }
  bool is_action() const { return type == InputEventType::action; }
  // Whether the event carries a press at all (motion and axis events do not).
  bool is_pressed() const { return pressed; }

  // Short readable form for logs and test failures: "key Tab pressed".
  std::string describe() const;
};

}  // namespace eng
