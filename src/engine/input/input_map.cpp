/*
 * Maps named actions to keys, mouse buttons, pad buttons, pad axes and touch, and tells whether
 * one input event concerns an action and what state it gives it. Actions sit in a vector in the
 * order they were added, and a name index holds their positions, so the two must change together.
 * The event queries all go through match(), which tests an action's bindings in order and stops at
 * the first that fits. No earlier event is remembered: an answer depends only on the event, the
 * bindings and the deadzone.
 */
#include "engine/input/input_map.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

// Each KMOD_* name here covers the left and right bits of its kind, so one held side sets both:
// KMOD_LSHIFT alone comes out as the full KMOD_SHIFT. Flags outside the four kinds, such as Caps
// Lock and Num Lock, are dropped and cannot spoil an exact match.
uint16_t normalize_mods(uint16_t mods) {
  uint16_t out = 0;
  if (mods & KMOD_SHIFT) out |= KMOD_SHIFT;
  if (mods & KMOD_CTRL) out |= KMOD_CTRL;
  if (mods & KMOD_ALT) out |= KMOD_ALT;
  if (mods & KMOD_GUI) out |= KMOD_GUI;
  return out;
}

InputBinding InputBinding::key(SDL_Keycode code, uint16_t mods, bool exact_mods) {
  InputBinding b;
  b.type = BindingType::key;
  b.keycode = code;
  // Folded here because key_matches compares against folded flags; a raw KMOD_LSHIFT would never
  // equal them.
  b.mods = normalize_mods(mods);
  b.exact_mods = exact_mods;
  return b;
}

// Leaves keycode at SDLK_UNKNOWN, which key_matches skips, so only the position of the key counts
// and not the keyboard layout.
InputBinding InputBinding::physical_key(SDL_Scancode scan, uint16_t mods) {
  InputBinding b;
  b.type = BindingType::key;
  b.scancode = scan;
  b.mods = normalize_mods(mods);
  return b;
}

InputBinding InputBinding::mouse(int button) {
  InputBinding b;
  b.type = BindingType::mouse_button;
  b.mouse_button = button;
  return b;
}

InputBinding InputBinding::pad_button(SDL_GameControllerButton button, int device) {
  InputBinding b;
  b.type = BindingType::joy_button;
  b.joy_button = button;
  b.device = device;
  return b;
}

InputBinding InputBinding::pad_axis(SDL_GameControllerAxis axis, int direction, int device) {
  InputBinding b;
  b.type = BindingType::joy_axis;
  b.axis = axis;
  // Reduced to a sign because match() multiplies the axis value by it; a larger number would scale
  // the strength. Zero counts as +1.
  b.direction = direction < 0 ? -1 : 1;
  b.device = device;
  return b;
}

InputBinding InputBinding::touch() {
  InputBinding b;
  b.type = BindingType::touch;
  return b;
}

InputMap InputMap::with_defaults() {
  InputMap m;
  m.add_default_ui_actions();
  return m;
}

// Can be called on a map that already has some of these actions: existing ones keep their deadzone
// and extra bindings, and only missing default bindings are appended. A default binding that was
// erased comes back.
void InputMap::add_default_ui_actions() {
  using B = InputBinding;
  auto add = [this](const char* name, std::initializer_list<InputBinding> bindings) {
    add_action(name);
    for (const InputBinding& b : bindings) {
      // action_add_event itself does not look for duplicates, so a second call would double the
      // list without this check.
      if (!action_has_event(name, b)) action_add_event(name, b);
    }
  };
  add("ui_accept",
      {B::key(SDLK_RETURN), B::key(SDLK_KP_ENTER), B::key(SDLK_SPACE), B::pad_button(SDL_CONTROLLER_BUTTON_A)});
  add("ui_select", {B::key(SDLK_SPACE), B::pad_button(SDL_CONTROLLER_BUTTON_Y)});
  add("ui_cancel", {B::key(SDLK_ESCAPE), B::pad_button(SDL_CONTROLLER_BUTTON_B)});
  // Exact, so that Shift+Tab moves focus back only, not both ways at once.
  add("ui_focus_next", {B::key(SDLK_TAB, 0, true)});
  add("ui_focus_prev", {B::key(SDLK_TAB, KMOD_SHIFT, true)});
  add("ui_left",
      {B::key(SDLK_LEFT), B::pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), B::pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -1)});
  add("ui_right",
      {B::key(SDLK_RIGHT), B::pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), B::pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1)});
  // SDL's vertical stick axis grows downwards, so up is the negative half.
  add("ui_up",
      {B::key(SDLK_UP), B::pad_button(SDL_CONTROLLER_BUTTON_DPAD_UP), B::pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -1)});
  add("ui_down",
      {B::key(SDLK_DOWN), B::pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), B::pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 1)});
  add("ui_page_up", {B::key(SDLK_PAGEUP)});
  add("ui_page_down", {B::key(SDLK_PAGEDOWN)});
  add("ui_home", {B::key(SDLK_HOME)});
  add("ui_end", {B::key(SDLK_END)});
}

// The pointer leads into _actions and is good only until an action is added or erased.
const InputMap::Action* InputMap::find(std::string_view name) const {
  auto it = _index.find(name);
  return it == _index.end() ? nullptr : &_actions[it->second];
}

InputMap::Action* InputMap::find(std::string_view name) {
  auto it = _index.find(name);
  return it == _index.end() ? nullptr : &_actions[it->second];
}

bool InputMap::add_action(std::string_view name, double deadzone) {
  if (name.empty() || find(name)) return false;
  // The size before the push is the position the new action will get: with two actions present the
  // third is indexed as 2. Swapping these two lines would make each index one too high.
  _index.emplace(std::string(name), _actions.size());
  _actions.push_back(Action{std::string(name), deadzone, {}});
  return true;
}

// Erasing moves every later action down one place, so the whole index is rebuilt. With actions A,
// B, C, erasing B leaves C at position 1 where the index still said 2. Unknown names are ignored.
void InputMap::erase_action(std::string_view name) {
  auto it = _index.find(name);
  if (it == _index.end()) return;
  _actions.erase(_actions.begin() + static_cast<std::ptrdiff_t>(it->second));
  _index.clear();
  for (size_t i = 0; i < _actions.size(); ++i) _index.emplace(_actions[i].name, i);
}

bool InputMap::has_action(std::string_view name) const { return find(name) != nullptr; }

void InputMap::action_set_deadzone(std::string_view name, double deadzone) {
  if (Action* a = find(name)) a->deadzone = clamp(deadzone, 0.0, 1.0);
}

double InputMap::action_get_deadzone(std::string_view name) const {
  const Action* a = find(name);
  // An unknown action reads as the default deadzone, so a caller who must tell the cases apart
  // needs has_action.
  return a ? a->deadzone : kDefaultDeadzone;
}

void InputMap::action_add_event(std::string_view name, const InputBinding& binding) {
  Action* a = find(name);
  if (!a) {
    log_warning(cat("input: no action \"", name, "\" to bind to"));
    return;
  }
  a->bindings.push_back(binding);
}

// Removes every binding equal to the given one in all fields, not just the first; a key binding
// that differs only in exact_mods stays.
void InputMap::action_erase_event(std::string_view name, const InputBinding& binding) {
  if (Action* a = find(name)) std::erase(a->bindings, binding);
}

void InputMap::action_erase_events(std::string_view name) {
  if (Action* a = find(name)) a->bindings.clear();
}

bool InputMap::action_has_event(std::string_view name, const InputBinding& binding) const {
  const Action* a = find(name);
  return a && std::find(a->bindings.begin(), a->bindings.end(), binding) != a->bindings.end();
}

// Returns a copy, so changing the result does not change the map.
std::vector<InputBinding> InputMap::action_get_events(std::string_view name) const {
  const Action* a = find(name);
  return a ? a->bindings : std::vector<InputBinding>{};
}

std::vector<std::string> InputMap::get_actions() const {
  std::vector<std::string> out;
  out.reserve(_actions.size());
  for (const Action& a : _actions) out.push_back(a.name);
  return out;
}

namespace {

// Buttons, keys and touches have no travel, so they report full or zero strength and the deadzone
// plays no part.
ActionMatch digital(bool pressed) { return {pressed, pressed ? 1.0 : 0.0, pressed ? 1.0 : 0.0}; }

// One matching code is enough when a binding has both. The UNKNOWN guards keep an unset code in
// the binding from matching an event whose code is unset too. Without exact_mods extra modifiers
// are allowed: a Ctrl+S binding also takes Ctrl+Shift+S, while an exact Tab binding refuses
// Shift+Tab.
bool key_matches(const InputBinding& b, const InputEvent& e) {
  bool code = (b.keycode != SDLK_UNKNOWN && e.keycode == b.keycode) ||
              (b.scancode != SDL_SCANCODE_UNKNOWN && e.scancode == b.scancode);
  if (!code) return false;
  uint16_t held = normalize_mods(e.mods);
  if (b.exact_mods) return held == b.mods;
  return (held & b.mods) == b.mods;
}

bool device_matches(const InputBinding& b, const InputEvent& e) { return b.device < 0 || b.device == e.device; }

}  // namespace

// The order of the bindings matters only when several fit the same event, since the first one that
// fits decides. An empty result means "not concerned", which differs from a match with
// pressed=false.
std::optional<ActionMatch> InputMap::match(const Action& action, const InputEvent& e) const {
  // Injected action events are matched by name and need no binding. Their strength is passed on as
  // it is, without the deadzone, and a release counts as 0 whatever strength it carries.
  if (e.type == InputEventType::action) {
    if (e.action != action.name) return std::nullopt;
    double s = e.pressed ? e.strength : 0.0;
    return ActionMatch{e.pressed, s, s};
  }
  for (const InputBinding& b : action.bindings) {
    switch (e.type) {
      case InputEventType::key:
        if (b.type == BindingType::key && key_matches(b, e)) return digital(e.pressed);
        break;
      case InputEventType::mouse_button:
        if (b.type == BindingType::mouse_button && b.mouse_button == e.button) return digital(e.pressed);
        break;
      case InputEventType::joy_button:
        if (b.type == BindingType::joy_button && b.joy_button == e.joy_button && device_matches(b, e)) {
          return digital(e.pressed);
        }
        break;
      case InputEventType::joy_axis:
        if (b.type == BindingType::joy_axis && b.axis == e.axis && device_matches(b, e)) {
          // The other half of the axis is this binding at rest.
          double raw = std::max(0.0, e.axis_value * b.direction);
          // Strictly greater, so a stick resting at 0 is not pressed even with a deadzone of 0.
          bool pressed = raw > action.deadzone;
          double strength = 0.0;
          if (pressed) {
            // Rescales what lies past the deadzone to 0..1, so strength starts near 0 instead of
            // jumping. With deadzone 0.5 and raw 0.75 it is (0.75 - 0.5) / 0.5 = 0.5. The test for
            // 1.0 avoids a division by zero.
            strength = action.deadzone < 1.0 ? clamp((raw - action.deadzone) / (1.0 - action.deadzone), 0.0, 1.0) : 1.0;
          }
          return ActionMatch{pressed, strength, raw};
        }
        break;
      case InputEventType::screen_touch:
        if (b.type == BindingType::touch) return digital(e.pressed);
        break;
      // Mouse motion, wheel and drag events have no binding type, so they never trigger an action.
      default:
        break;
    }
  }
  return std::nullopt;
}

std::optional<ActionMatch> InputMap::match(std::string_view action, const InputEvent& event) const {
  const Action* a = find(action);
  if (!a) return std::nullopt;
  return match(*a, event);
}

std::optional<double> InputMap::event_matches(std::string_view action, const InputEvent& event) const {
  auto m = match(action, event);
  if (!m) return std::nullopt;
  return m->strength;
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action) const {
  return match(action, event).has_value();
}

// Echo is checked first, so a held key's repeats do not count as new presses unless the caller
// asks for them. event_is_action has no such filter.
bool InputMap::event_is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo) const {
  if (event.echo && !allow_echo) return false;
  auto m = match(action, event);
  return m && m->pressed;
}

// Also true for an axis event at or inside the deadzone, or on the opposite half, even if the
// action was not pressed before.
bool InputMap::event_is_action_released(const InputEvent& event, std::string_view action) const {
  auto m = match(action, event);
  return m && !m->pressed;
}

}  // namespace eng
