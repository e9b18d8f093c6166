// Named actions and what triggers them. The map only answers "does this event concern
// that action, and how strongly"; the held state lives in Input.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace eng {

enum class BindingType : uint8_t { key, mouse_button, joy_button, joy_axis, touch };

struct InputBinding {
  BindingType type = BindingType::key;

  // key: matches the keycode, or the physical key when a scancode is given
  SDL_Keycode keycode = SDLK_UNKNOWN;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  uint16_t mods = 0;        // modifiers the key needs (either side of Shift, Ctrl, Alt, GUI)
  bool exact_mods = false;  // and no others: Tab alone must not fire while Shift+Tab is meant

  int mouse_button = 0;  // SDL_BUTTON_LEFT ...

  int device = -1;  // pad bindings: -1 = any pad
  SDL_GameControllerButton joy_button = SDL_CONTROLLER_BUTTON_INVALID;
  SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
  int direction = 1;  // joy_axis: +1 or -1, the half of the axis that triggers

  static InputBinding key(SDL_Keycode code, uint16_t mods = 0, bool exact_mods = false);
  static InputBinding physical_key(SDL_Scancode scan, uint16_t mods = 0);
  static InputBinding mouse(int button);
  static InputBinding pad_button(SDL_GameControllerButton button, int device = -1);
  static InputBinding pad_axis(SDL_GameControllerAxis axis, int direction, int device = -1);
  static InputBinding touch();

  bool operator==(const InputBinding&) const = default;
};

struct ActionMatch {
  bool pressed = false;
  double strength = 0.0;      // 0..1 after the deadzone
  double raw_strength = 0.0;  // 0..1 before it
};

class InputMap {
 public:
  static constexpr double kDefaultDeadzone = 0.5;

  struct Action {
    std::string name;
    double deadzone = kDefaultDeadzone;
    std::vector<InputBinding> bindings;
  };

  // An empty map; with_defaults() has the ui_* actions.
  InputMap() = default;
  static InputMap with_defaults();
  void add_default_ui_actions();

  // False (and no change) when the action exists already.
  bool add_action(std::string_view name, double deadzone = kDefaultDeadzone);
  void erase_action(std::string_view name);
  bool has_action(std::string_view name) const;
  void action_set_deadzone(std::string_view name, double deadzone);
  double action_get_deadzone(std::string_view name) const;
  // Bindings of an unknown action are refused with a warning.
  void action_add_event(std::string_view name, const InputBinding& binding);
  void action_erase_event(std::string_view name, const InputBinding& binding);
  void action_erase_events(std::string_view name);
  bool action_has_event(std::string_view name, const InputBinding& binding) const;
  std::vector<InputBinding> action_get_events(std::string_view name) const;
  std::vector<std::string> get_actions() const;  // in the order they were added
  const std::vector<Action>& actions() const { return _actions; }

  // None when the event does not concern the action; otherwise the state that this one
  // event gives it (a release, or a stick back inside the deadzone, gives pressed=false).
  std::optional<ActionMatch> match(std::string_view action, const InputEvent& event) const;
  std::optional<ActionMatch> match(const Action& action, const InputEvent& event) const;
  // The strength alone, 0 for a release.
  std::optional<double> event_matches(std::string_view action, const InputEvent& event) const;

  bool event_is_action(const InputEvent& event, std::string_view action) const;
  bool event_is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
  bool event_is_action_released(const InputEvent& event, std::string_view action) const;

 private:
  const Action* find(std::string_view name) const;
  Action* find(std::string_view name);

  std::vector<Action> _actions;
  std::map<std::string, size_t, std::less<>> _index;
};

// Modifier flags folded to one bit per kind (KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_GUI),
// so that left and right Shift count alike.
uint16_t normalize_mods(uint16_t mods);

}  // namespace eng
