/*
 * Builds input events of each kind and turns them into text for people to read. The make_
 * functions start from a default event and fill just the fields their type uses, bringing values
 * into range on the way, so Input::apply can rely on them. The emulated mark is left to the
 * caller.
 */
#include "engine/input/input_event.h"

#include <SDL_keyboard.h>

#include <utility>

#include "engine/core/log.h"

namespace eng {

// The result is a string literal, so it stays valid and must not be freed. A value outside the
// enum gives "?".
const char* input_event_type_name(InputEventType t) {
  switch (t) {
    case InputEventType::none:
      return "none";
    case InputEventType::key:
      return "key";
    case InputEventType::mouse_button:
      return "mouse_button";
    case InputEventType::mouse_motion:
      return "mouse_motion";
    case InputEventType::mouse_wheel:
      return "mouse_wheel";
    case InputEventType::joy_button:
      return "joy_button";
    case InputEventType::joy_axis:
      return "joy_axis";
    case InputEventType::screen_touch:
      return "screen_touch";
    case InputEventType::screen_drag:
      return "screen_drag";
    case InputEventType::action:
      return "action";
  }
  return "?";
}

InputEvent InputEvent::make_key(SDL_Keycode code, bool pressed, uint16_t mods, SDL_Scancode scan, bool echo) {
  InputEvent e;
  e.type = InputEventType::key;
  e.keycode = code;
  e.scancode = scan;
  e.pressed = pressed;
  e.mods = mods;
  // A release is never an echo. Input::apply leaves actions alone on an echo, so a release marked
  // as one would keep its action held.
  e.echo = echo && pressed;
  return e;
}

InputEvent InputEvent::make_mouse_button(int button, bool pressed, Vec2 position) {
  InputEvent e;
  e.type = InputEventType::mouse_button;
  e.button = button;
  e.pressed = pressed;
  e.position = position;
  return e;
}

InputEvent InputEvent::make_mouse_motion(Vec2 position, Vec2 relative, uint32_t button_mask) {
  InputEvent e;
  e.type = InputEventType::mouse_motion;
  e.position = position;
  e.relative = relative;
  e.button_mask = button_mask;
  return e;
}

InputEvent InputEvent::make_mouse_wheel(Vec2 position, Vec2 notches) {
  InputEvent e;
  e.type = InputEventType::mouse_wheel;
  e.position = position;
  // The wheel has no field of its own: relative carries notches here, not a distance as it does
  // for motion and drags.
  e.relative = notches;
  return e;
}

InputEvent InputEvent::make_joy_button(int device, SDL_GameControllerButton button, bool pressed) {
  InputEvent e;
  e.type = InputEventType::joy_button;
  e.device = device;
  e.joy_button = button;
  e.pressed = pressed;
  // A button has no analogue reading, so pressure is either full or none.
  e.pressure = pressed ? 1.0 : 0.0;
  return e;
}

InputEvent InputEvent::make_joy_axis(int device, SDL_GameControllerAxis axis, double value) {
  InputEvent e;
  e.type = InputEventType::joy_axis;
  e.device = device;
  e.axis = axis;
  // An axis value of 1.2 is stored as 1.0, whoever makes the event.
  e.axis_value = clamp(value, -1.0, 1.0);
  return e;
}

InputEvent InputEvent::make_touch(int finger, bool pressed, Vec2 position) {
  InputEvent e;
  e.type = InputEventType::screen_touch;
  e.finger = finger;
  e.pressed = pressed;
  e.position = position;
  return e;
}

// Sets no pressed flag: a drag is neither a press nor a release, and is_release treats it so.
InputEvent InputEvent::make_drag(int finger, Vec2 position, Vec2 relative) {
  InputEvent e;
  e.type = InputEventType::screen_drag;
  e.finger = finger;
  e.position = position;
  e.relative = relative;
  return e;
}

InputEvent InputEvent::make_action(std::string name, bool pressed, double strength) {
  InputEvent e;
  e.type = InputEventType::action;
  e.action = std::move(name);
  e.pressed = pressed;
  // A press at 1.5 is stored as 1.0. A release gets 0 whatever strength was passed, which lets
  // update_source drop the source.
  e.strength = pressed ? clamp(strength, 0.0, 1.0) : 0.0;
  return e;
}

std::string InputEvent::describe() const {
  // Worked out for every type, but used only in the texts of those that can be pressed.
  const char* state = pressed ? "pressed" : "released";
  switch (type) {
    case InputEventType::none:
      return "none";
    case InputEventType::key:
      // Modifiers are printed as the raw number, and left out when none is set.
      return cat("key ", SDL_GetKeyName(keycode), " ", state, echo ? " echo" : "", mods ? cat(" mods=", mods) : "");
    case InputEventType::mouse_button:
      return cat("mouse button ", button, " ", state, " at ", position.x, ",", position.y);
    case InputEventType::mouse_motion:
      return cat("mouse motion to ", position.x, ",", position.y);
    case InputEventType::mouse_wheel:
      return cat("mouse wheel ", relative.x, ",", relative.y);
    case InputEventType::joy_button: {
      // SDL returns null for a button it does not know, and the same holds for axes below; "?"
      // takes its place, as a null pointer is no valid text.
      const char* n = SDL_GameControllerGetStringForButton(joy_button);
      return cat("pad ", device, " button ", n ? n : "?", " ", state);
    }
    case InputEventType::joy_axis: {
      const char* n = SDL_GameControllerGetStringForAxis(axis);
      return cat("pad ", device, " axis ", n ? n : "?", " ", axis_value);
    }
    case InputEventType::screen_touch:
      return cat("touch ", finger, " ", state, " at ", position.x, ",", position.y);
    case InputEventType::screen_drag:
      return cat("drag ", finger, " to ", position.x, ",", position.y);
    case InputEventType::action:
      return cat("action ", action, " ", state, " ", strength);
  }
  return "?";
}

}  // namespace eng
