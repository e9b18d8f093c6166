/*
 * Keeps the current state of keys, mouse, pads, touches and named actions, all derived from a
 * stream of events. SDL events are translated by handle_sdl_event and go through emit; injected
 * ones go through parse_input_event, which also queues them for the main loop. Both paths end in
 * apply, which records the device state first and then asks the action map which actions the event
 * drives. An action keeps a list of the sources holding it, and update_source folds that list into
 * one state with the frames of the last press and release. The "just" queries compare those frames
 * with the frame counter.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace eng {
namespace {

// Where a press came from, so that one action held by two bindings stays held until
// both are let go. Injected action events and action_press share one source.
uint64_t source_id(const InputEvent& e) {
  // The kind sits in the top 8 bits, the device in the next 16 and the code in the low 40, so
  // sources of different kinds cannot collide. Button 0 of pad 1 packs to 0x0300010000000000.
  // Kinds start at 1, which leaves 0 free to mean "no source".
  auto pack = [](uint64_t kind, uint64_t device, uint64_t code) {
    return (kind << 56) | ((device & 0xFFFFu) << 40) | (code & 0xFFFFFFFFFFull);
  };
  switch (e.type) {
    case InputEventType::key:
      // A key without a keycode falls back to its scancode. The device field, 0 or 1, keeps the
      // two numberings apart, since a keycode and a scancode may have the same value.
      return e.keycode != SDLK_UNKNOWN ? pack(1, 0, static_cast<uint32_t>(e.keycode))
                                       : pack(1, 1, static_cast<uint32_t>(e.scancode));
    case InputEventType::mouse_button:
      return pack(2, 0, static_cast<uint32_t>(e.button));
    case InputEventType::joy_button:
      return pack(3, static_cast<uint32_t>(e.device), static_cast<uint32_t>(e.joy_button));
    case InputEventType::joy_axis:
      return pack(4, static_cast<uint32_t>(e.device), static_cast<uint32_t>(e.axis));
    case InputEventType::screen_touch:
      return pack(5, 0, static_cast<uint32_t>(e.finger));
    case InputEventType::action:
      return pack(6, 0, 0);
    default:
      return 0;
  }
}

// Events that let go of something: such a release frees what its press held even when
// the binding no longer matches (a key pressed alone and released with Shift held).
bool is_release(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::key:
    case InputEventType::mouse_button:
    case InputEventType::joy_button:
    case InputEventType::screen_touch:
      return !e.pressed;
    default:
      return false;
  }
}

constexpr size_t kMaxInjectedQueue = 1024;

}  // namespace

Input::Input() : _map(InputMap::with_defaults()) {}
Input::Input(InputMap map) : _map(std::move(map)) {}

// The handles are closed while the controller subsystem is still up, and the subsystem is quit
// only if start_sdl started it here.
Input::~Input() {
  for (auto& [id, pad] : _controllers) SDL_GameControllerClose(pad.first);
  _controllers.clear();
  if (_sdl_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The mouse event is applied and queued before the touch made from it, so state and queue agree on
// the order.
void Input::parse_input_event(const InputEvent& event) {
  apply(event);
  queue_injected(event);
  InputEvent touch;
  if (touch_from_mouse(event, touch)) {
    apply(touch);
    queue_injected(touch);
  }
}

void Input::queue_injected(const InputEvent& event) {
  if (_injected.size() >= kMaxInjectedQueue) {
    // Nobody drains the queue (a test or tool without a main loop): keep the newest.
    if (!_injected_overflow_warned) {
      log_warning("input: injected events are not being taken; dropping the oldest");
      _injected_overflow_warned = true;
    }
    // At 1024 waiting events the oldest 512 go at once, and the new one makes 513. Dropping a
    // block rather than a single event avoids shifting the whole vector on each push.
    _injected.erase(_injected.begin(), _injected.begin() + kMaxInjectedQueue / 2);
  }
  _injected.push_back(event);
}

std::vector<InputEvent> Input::take_injected_events() {
  std::vector<InputEvent> out;
  // The swap leaves the queue empty before the caller handles the batch, so events injected during
  // that handling wait for the next call.
  out.swap(_injected);
  return out;
}

void Input::action_press(std::string_view action, double strength) {
  apply(InputEvent::make_action(std::string(action), true, strength));
}

void Input::action_release(std::string_view action) { apply(InputEvent::make_action(std::string(action), false)); }

void Input::warn_unknown(std::string_view action) const {
  // One warning per name, as queries may run every frame. The set is mutable because the const
  // queries end up here too.
  if (_warned_actions.count(action)) return;
  _warned_actions.emplace(action);
  log_warning(cat("input: unknown action \"", action, "\""));
}

// Device state changes first, even for an echo; actions follow. Because match runs after the
// device sets are updated, the order of the two halves should be kept.
void Input::apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::key:
      if (e.pressed) {
        if (e.keycode != SDLK_UNKNOWN) _keys.insert(e.keycode);
        if (e.scancode != SDL_SCANCODE_UNKNOWN) _scancodes.insert(e.scancode);
      } else {
        _keys.erase(e.keycode);
        _scancodes.erase(e.scancode);
      }
      break;
    case InputEventType::mouse_button:
      if (e.pressed) {
        _mouse_buttons.insert(e.button);
      } else {
        _mouse_buttons.erase(e.button);
      }
      _mouse_position = e.position;
      break;
    case InputEventType::mouse_motion:
    case InputEventType::mouse_wheel:
      _mouse_position = e.position;
      break;
    case InputEventType::joy_button: {
      Pad& pad = _pads[e.device];
      if (e.pressed) {
        pad.buttons.insert(e.joy_button);
      } else {
        pad.buttons.erase(e.joy_button);
      }
      break;
    }
    case InputEventType::joy_axis:
      // The axis indexes a fixed array, so a value outside SDL's range is dropped here before it
      // can write out of bounds.
      if (e.axis > SDL_CONTROLLER_AXIS_INVALID && e.axis < SDL_CONTROLLER_AXIS_MAX) {
        _pads[e.device].axes[e.axis] = e.axis_value;
      }
      break;
    case InputEventType::screen_touch:
      if (e.pressed) {
        _touches[e.finger] = e.position;
      } else {
        _touches.erase(e.finger);
      }
      break;
    case InputEventType::screen_drag:
      _touches[e.finger] = e.position;
      break;
    case InputEventType::action:
    case InputEventType::none:
      break;
  }
  if (e.echo) return;  // a held key repeating changes no action

  uint64_t id = source_id(e);
  // An action event concerns just the action it names and skips the search through the bindings
  // below.
  if (e.type == InputEventType::action) {
    if (!_map.has_action(e.action)) {
      warn_unknown(e.action);
      return;
    }
    auto m = _map.match(e.action, e);
    auto it = _actions.find(e.action);
    if (it == _actions.end()) it = _actions.emplace(e.action, ActionState{}).first;
    update_source(it->second, id, *m);
    return;
  }
  // Motion, wheel and drag events have no source id: nothing would later release what they
  // pressed, so they never drive an action.
  if (id == 0) return;
  bool release = is_release(e);
  for (const InputMap::Action& a : _map.actions()) {
    auto m = _map.match(a, e);
    auto it = _actions.find(a.name);
    if (m) {
      if (it == _actions.end()) it = _actions.emplace(a.name, ActionState{}).first;
      update_source(it->second, id, *m);
    } else if (release && it != _actions.end()) {
      // An empty match makes update_source remove this source. If the source never held the
      // action, nothing changes.
      update_source(it->second, id, ActionMatch{});
    }
  }
}

// Stores, updates or removes one source, then recomputes the action from all that remain. With a
// key at 1.0 and a trigger at 0.4 both pressing, letting go of the key leaves the action pressed
// at strength 0.4, and no release is recorded.
void Input::update_source(ActionState& st, uint64_t id, const ActionMatch& m) {
  auto it = std::find_if(st.sources.begin(), st.sources.end(), [id](const Source& s) { return s.id == id; });
  // A source is kept while it has any raw strength, even when it is not pressed, so that
  // get_action_raw_strength and get_vector can see a stick still inside its deadzone.
  if (m.pressed || m.raw_strength > 0.0) {
    if (it == st.sources.end()) it = st.sources.insert(st.sources.end(), Source{id});
    it->pressed = m.pressed;
    it->strength = m.pressed ? m.strength : 0.0;
    it->raw = m.raw_strength;
  } else if (it != st.sources.end()) {
    st.sources.erase(it);
  } else {
    return;
  }
  bool was = st.pressed;
  st.pressed = false;
  st.strength = 0.0;
  st.raw = 0.0;
  for (const Source& s : st.sources) {
    if (s.pressed) {
      st.pressed = true;
      st.strength = std::max(st.strength, s.strength);
    }
    st.raw = std::max(st.raw, s.raw);
  }
  // Frames are stamped only when the combined state flips. A second binding pressed while the
  // first is held does not make the action "just pressed" again.
  if (st.pressed && !was) st.pressed_frame = _frame;
  if (!st.pressed && was) st.released_frame = _frame;
}

// Returns null both for an action no event has touched yet and for an unknown one; only the latter
// is warned about. Callers read null as "not pressed, strength 0".
const Input::ActionState* Input::state(std::string_view action) const {
  auto it = _actions.find(action);
  if (it != _actions.end()) return &it->second;
  if (!_map.has_action(action)) warn_unknown(action);
  return nullptr;
}

bool Input::is_action_pressed(std::string_view action) const {
  const ActionState* s = state(action);
  return s && s->pressed;
}

bool Input::is_action_just_pressed(std::string_view action) const {
  const ActionState* s = state(action);
  // The stored frame starts at UINT64_MAX, not 0, since the counter itself starts at 0 and an
  // untouched state would otherwise count as pressed in the first frame.
  return s && s->pressed_frame == _frame;
}

bool Input::is_action_just_released(std::string_view action) const {
  const ActionState* s = state(action);
  return s && s->released_frame == _frame;
}

double Input::get_action_strength(std::string_view action) const {
  const ActionState* s = state(action);
  return s && s->pressed ? s->strength : 0.0;
}

double Input::get_action_raw_strength(std::string_view action) const {
  const ActionState* s = state(action);
  return s ? s->raw : 0.0;
}

double Input::get_axis(std::string_view negative, std::string_view positive) const {
  // Opposite actions held at equal strength cancel to 0.
  return get_action_strength(positive) - get_action_strength(negative);
}

Vec2 Input::get_vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y, std::string_view pos_y,
                       double deadzone) const {
  Vec2 v{get_action_raw_strength(pos_x) - get_action_raw_strength(neg_x),
         get_action_raw_strength(pos_y) - get_action_raw_strength(neg_y)};
  if (deadzone < 0.0) {
    deadzone = (_map.action_get_deadzone(neg_x) + _map.action_get_deadzone(pos_x) + _map.action_get_deadzone(neg_y) +
                _map.action_get_deadzone(pos_y)) /
               4.0;
  }
  double len = v.length();
  // The second test matters with a deadzone of 0: a zero vector would otherwise be divided by its
  // own length.
  if (len <= deadzone || len <= 0.0) return {};
  // Lengths above 1 are cut to 1, so two full directions, (1, 1), give about (0.707, 0.707) and a
  // diagonal is no faster than a straight move.
  if (len > 1.0 || deadzone >= 1.0) return v / len;
  // Rescale so that the length starts from 0 just past the deadzone.
  double scaled = (len - deadzone) / (1.0 - deadzone);
  // With a deadzone of 0.2, the vector (0.6, 0) has length 0.6, scaled is 0.4 / 0.8 = 0.5, and the
  // result is (0.5, 0). Dividing by len keeps the direction.
  return v * (scaled / len);
}

bool Input::is_anything_pressed() const {
  if (!_keys.empty() || !_scancodes.empty() || !_mouse_buttons.empty() || !_touches.empty()) return true;
  for (const auto& [d, pad] : _pads) {
    if (!pad.buttons.empty()) return true;
  }
  // Pad axes are not looked at above, so a pushed stick or trigger counts only through an action
  // it presses. This loop also catches actions held by action_press.
  for (const auto& [n, st] : _actions) {
    if (st.pressed) return true;
  }
  return false;
}

bool Input::is_joy_button_pressed(int device, SDL_GameControllerButton button) const {
  auto it = _pads.find(device);
  return it != _pads.end() && it->second.buttons.count(button) > 0;
}

double Input::get_joy_axis(int device, SDL_GameControllerAxis axis) const {
  auto it = _pads.find(device);
  if (it == _pads.end() || axis <= SDL_CONTROLLER_AXIS_INVALID || axis >= SDL_CONTROLLER_AXIS_MAX) return 0.0;
  return it->second.axes[axis];
}

std::vector<int> Input::get_connected_joypads() const {
  std::vector<int> out;
  for (const auto& [device, pad] : _pads) {
    if (pad.connected) out.push_back(device);
  }
  return out;
}

std::string Input::get_joy_name(int device) const {
  auto it = _pads.find(device);
  return it == _pads.end() ? std::string{} : it->second.name;
}

Vec2 Input::touch_position(int finger) const {
  auto it = _touches.find(finger);
  return it == _touches.end() ? Vec2{} : it->second;
}

void Input::set_mouse_visible(bool visible) {
  _mouse_visible = visible;
  // The wish is stored even without the video subsystem, so is_mouse_visible answers the same in a
  // headless run.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Clears the state directly and queues no release events, so nodes that track presses themselves
// learn of it only through on_focus_changed or the queries.
void Input::release_pressed_events() {
  _mouse_finger = -1;
  _keys.clear();
  _scancodes.clear();
  _mouse_buttons.clear();
  _touches.clear();
  for (auto& [device, pad] : _pads) {
    pad.buttons.clear();
    std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0);
  }
  for (auto& [name, st] : _actions) {
    if (st.pressed) st.released_frame = _frame;
    // The initialisers follow the field order of ActionState. Both frame stamps are carried over,
    // so an action pressed earlier in this frame still reads as just pressed, and one held until
    // now reads as just released.
    st = ActionState{{}, false, 0.0, 0.0, st.pressed_frame, st.released_frame};
  }
}

void Input::joy_connection_changed(int device, bool connected, const std::string& name) {
  if (connected) {
    Pad& pad = _pads[device];
    pad.connected = true;
    pad.name = name;
    log_info(cat("input: pad ", device, " connected", name.empty() ? "" : ": ", name));
  } else {
    auto it = _pads.find(device);
    if (it != _pads.end()) {
      // A copy is needed because apply erases from the pad's own set during the loop. Going
      // through apply, rather than just erasing the pad, lets the actions held by its buttons and
      // axes drop too.
      std::set<int> held = it->second.buttons;
      for (int b : held) apply(InputEvent::make_joy_button(device, static_cast<SDL_GameControllerButton>(b), false));
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        if (it->second.axes[a] != 0.0)
          apply(InputEvent::make_joy_axis(device, static_cast<SDL_GameControllerAxis>(a), 0.0));
      }
      _pads.erase(device);
    }
    log_info(cat("input: pad ", device, " disconnected"));
  }
  // Called last, so the callback already sees the new pad list and the released actions.
  if (on_joy_connection_changed) on_joy_connection_changed(device, connected);
}

// ---- SDL feed ----

bool Input::start_sdl() {
  // A repeated call must not initialise again: SDL counts subsystem starts, and the destructor
  // quits just once.
  if (_sdl_started) return true;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log_warning(cat("input: no game controller support: ", SDL_GetError()));
    return false;
  }
  _sdl_started = true;
  return true;
}

int Input::device_for_instance(SDL_JoystickID id) const {
  auto it = _controllers.find(id);
  return it == _controllers.end() ? -1 : it->second.second;
}

// Unlike parse_input_event this does not fill the injected queue; the events reach the caller
// through out, and queuing them as well would deliver them twice.
void Input::emit(const InputEvent& e, std::vector<InputEvent>* out) {
  apply(e);
  if (out) out->push_back(e);
  InputEvent touch;
  if (touch_from_mouse(e, touch)) {
    apply(touch);
    if (out) out->push_back(touch);
  }
}

void Input::set_emulate_touch_from_mouse(bool on) {
  if (!on && _mouse_finger >= 0) {
    // Let go of the finger the mouse holds, or it would stay down for good.
    InputEvent up = InputEvent::make_touch(_mouse_finger, false, _mouse_position);
    up.emulated = true;
    apply(up);
    queue_injected(up);
    _mouse_finger = -1;
  }
  _touch_from_mouse = on;
}

// Changes _mouse_finger as it goes, so it must run exactly once per mouse event. With fingers 0
// and 1 down, a left press takes finger 2 and keeps that number for its drags and its release.
// Events marked emulated stop at the first test.
bool Input::touch_from_mouse(const InputEvent& m, InputEvent& touch) {
  if (!_touch_from_mouse || m.emulated) return false;
  if (m.type == InputEventType::mouse_button && m.button == SDL_BUTTON_LEFT) {
    if (m.pressed) {
      if (_mouse_finger >= 0) return false;
      // The lowest finger no real touch holds.
      int f = 0;
      while (_touches.count(f)) ++f;
      _mouse_finger = f;
      touch = InputEvent::make_touch(f, true, m.position);
    } else {
      if (_mouse_finger < 0) return false;
      touch = InputEvent::make_touch(_mouse_finger, false, m.position);
      _mouse_finger = -1;
    }
  } else if (m.type == InputEventType::mouse_motion && _mouse_finger >= 0) {
    touch = InputEvent::make_drag(_mouse_finger, m.position, m.relative);
  } else {
    return false;
  }
  touch.emulated = true;
  return true;
}

void Input::handle_sdl_event(const SDL_Event& ev, const Letterbox& view, std::vector<InputEvent>* out) {
  // Positions go through to_design, but movements are only divided by the scale, as an offset of
  // the view does not affect them: 10 pixels at scale 2 are 5 design units. The fallback avoids
  // dividing by 0.
  double scale = view.scale() > 0 ? view.scale() : 1.0;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_KeyboardEvent& k = ev.key;
      emit(InputEvent::make_key(k.keysym.sym, ev.type == SDL_KEYDOWN, k.keysym.mod, k.keysym.scancode, k.repeat != 0),
           out);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& m = ev.button;
      InputEvent e = InputEvent::make_mouse_button(m.button, ev.type == SDL_MOUSEBUTTONDOWN,
                                                   view.to_design({double(m.x), double(m.y)}));
      e.emulated = m.which == SDL_TOUCH_MOUSEID;
      emit(e, out);
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = ev.motion;
      InputEvent e = InputEvent::make_mouse_motion(view.to_design({double(m.x), double(m.y)}),
                                                   Vec2{double(m.xrel), double(m.yrel)} / scale, m.state);
      e.emulated = m.which == SDL_TOUCH_MOUSEID;
      emit(e, out);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = ev.wheel;
      // SDL reports flipped wheels with the sign reversed; this turns it back, so a direction
      // means the same on every setup.
      double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
      InputEvent e = InputEvent::make_mouse_wheel(_mouse_position, Vec2{w.preciseX * flip, w.preciseY * flip});
      e.emulated = w.which == SDL_TOUCH_MOUSEID;
      emit(e, out);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int device = device_for_instance(ev.cbutton.which);
      if (device < 0) break;
      emit(InputEvent::make_joy_button(device, static_cast<SDL_GameControllerButton>(ev.cbutton.button),
                                       ev.type == SDL_CONTROLLERBUTTONDOWN),
           out);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int device = device_for_instance(ev.caxis.which);
      if (device < 0) break;
      // The raw range is -32768 to 32767, so full left gives slightly less than -1 and is clamped.
      double v = clamp(ev.caxis.value / 32767.0, -1.0, 1.0);
      emit(InputEvent::make_joy_axis(device, static_cast<SDL_GameControllerAxis>(ev.caxis.axis), v), out);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      int index = ev.cdevice.which;  // a device index here, an instance id everywhere else
      SDL_JoystickID iid = SDL_JoystickGetDeviceInstanceID(index);
      if (iid < 0 || _controllers.count(iid)) break;  // SDL may announce a pad twice
      SDL_GameController* gc = SDL_GameControllerOpen(index);
      if (!gc) {
        log_warning(cat("input: cannot open pad ", index, ": ", SDL_GetError()));
        break;
      }
      // Takes the lowest number without a connected pad: if pads 0 and 1 are in and 0 is
      // unplugged, the next one becomes 0. The count test comes first because indexing alone would
      // create an entry.
      int device = 0;
      while (_pads.count(device) && _pads[device].connected) ++device;
      _controllers[iid] = {gc, device};
      const char* name = SDL_GameControllerName(gc);
      joy_connection_changed(device, true, name ? name : "");
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = _controllers.find(ev.cdevice.which);
      if (it == _controllers.end()) break;
      // The device number is read before the entry is erased, as joy_connection_changed needs it.
      int device = it->second.second;
      SDL_GameControllerClose(it->second.first);
      _controllers.erase(it);
      joy_connection_changed(device, false);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const SDL_TouchFingerEvent& f = ev.tfinger;
      // Finger coordinates are normalised to the window.
      Vec2 window_px{f.x * view.window_size.x, f.y * view.window_size.y};
      Vec2 pos = view.to_design(window_px);
      // Finger ids are only distinct within one touch device, so the device id is part of the key.
      auto key = std::make_pair(f.touchId, f.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        // The lowest index no finger holds, so one finger on the screen is always 0.
        auto taken = [this](int i) {
          for (const auto& [k, held] : _fingers) {
            if (held == i) return true;
          }
          return false;
        };
        int index = 0;
        while (taken(index)) ++index;
        _fingers[key] = index;
        emit(InputEvent::make_touch(index, true, pos), out);
      } else {
        auto it = _fingers.find(key);
        // A lift or move of a finger whose press was not seen has no index and is dropped.
        if (it == _fingers.end()) break;
        int index = it->second;
        if (ev.type == SDL_FINGERUP) {
          _fingers.erase(it);
          emit(InputEvent::make_touch(index, false, pos), out);
        } else {
          Vec2 rel{f.dx * view.window_size.x / scale, f.dy * view.window_size.y / scale};
          emit(InputEvent::make_drag(index, pos, rel), out);
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // State is released before the callback, so code run from it finds nothing held.
        release_pressed_events();
        if (on_focus_changed) on_focus_changed(false);
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (on_focus_changed) on_focus_changed(true);
      }
      break;
    default:
      break;
  }
}

}  // namespace eng
