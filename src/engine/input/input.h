// Input module: the action map (input_map.h), the event type (input_event.h) and the
// input state below, fed by SDL events or by injected events.
//
// Input holds no global state: whoever creates it owns it, and tests make as many as
// they like. Every event goes through parse_input_event, so injected events (touch
// widgets, tests, key repeat of the interface) change the state exactly as real ones.
// "Just pressed" and "just released" are true during the frame of the change, that is
// until the next end_frame().
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"

namespace eng {

class Input {
 public:
  Input();  // with the default ui_* actions
  explicit Input(InputMap map);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  InputMap& map() { return _map; }
  const InputMap& map() const { return _map; }

  // The one entry for every event. Updates keys, mouse, pads, touches and actions at
  // once; events given here (not through handle_sdl_event) are also queued so that the
  // main loop can hand them to the nodes like real ones.
  void parse_input_event(const InputEvent& event);
  // Drains the injected events in the order they were parsed.
  std::vector<InputEvent> take_injected_events();

  // Presses or releases an action directly (state only; no event reaches the nodes).
  // Shares one source with injected action events of the same name.
  void action_press(std::string_view action, double strength = 1.0);
  void action_release(std::string_view action);

  bool is_action_pressed(std::string_view action) const;
  // True in the frame the action went down (even if it went up again in that frame).
  bool is_action_just_pressed(std::string_view action) const;
  bool is_action_just_released(std::string_view action) const;
  double get_action_strength(std::string_view action) const;
  double get_action_raw_strength(std::string_view action) const;
  double get_axis(std::string_view negative, std::string_view positive) const;
  // From the raw strengths, with a round deadzone (a negative one takes the mean of the
  // four actions'), scaled so it starts from 0 past it, clamped to length 1.
  Vec2 get_vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y, std::string_view pos_y,
                  double deadzone = -1.0) const;
  bool is_anything_pressed() const;

  bool is_key_pressed(SDL_Keycode key) const { return _keys.count(key) > 0; }
  bool is_physical_key_pressed(SDL_Scancode scan) const { return _scancodes.count(scan) > 0; }
  bool is_mouse_button_pressed(int button) const { return _mouse_buttons.count(button) > 0; }
  Vec2 mouse_position() const { return _mouse_position; }
  bool is_joy_button_pressed(int device, SDL_GameControllerButton button) const;
  double get_joy_axis(int device, SDL_GameControllerAxis axis) const;
  std::vector<int> get_connected_joypads() const;
  std::string get_joy_name(int device) const;
  bool is_touch_pressed(int finger) const { return _touches.count(finger) > 0; }
  Vec2 touch_position(int finger) const;

  void set_mouse_visible(bool visible);
  bool is_mouse_visible() const { return _mouse_visible; }

  // On the desktop the left mouse button can stand in for a finger: each of its presses,
  // drags and releases is followed by a touch event (marked `emulated`) on a finger of
  // its own, so that touch widgets work with a mouse. Mouse events that SDL made up from
  // a real touch never make one.
  void set_emulate_touch_from_mouse(bool on);
  bool emulate_touch_from_mouse() const { return _touch_from_mouse; }
  // The finger the mouse is holding down as a touch, or -1.
  int mouse_touch_finger() const { return _mouse_finger; }

  // Lets go of every key, button, touch and action, as when the window loses focus:
  // nothing stays held because its release went to another window.
  void release_pressed_events();

  void end_frame() { ++_frame; }
  uint64_t frame() const { return _frame; }

  // ---- SDL feed ----
  // Starts SDL's game controller subsystem (background events allowed, so pads keep
  // working unfocused and virtual pads work headless). Stopped again on destruction.
  bool start_sdl();
  // Turns one SDL event into input events (positions mapped into design space through
  // the letterbox), applies them, and appends them to out when given so the core can
  // dispatch them. Opens pads when they are added and closes them when removed.
  void handle_sdl_event(const SDL_Event& sdl, const Letterbox& view, std::vector<InputEvent>* out);
  // Records a pad coming or going (the SDL feed calls it; tests may too). A pad that
  // goes lets go of everything it held.
  void joy_connection_changed(int device, bool connected, const std::string& name = "");

  std::function<void(int device, bool connected)> on_joy_connection_changed;
  std::function<void(bool focused)> on_focus_changed;

 private:
  struct Source {
    uint64_t id = 0;
    bool pressed = false;
    double strength = 0.0;
    double raw = 0.0;
  };
  struct ActionState {
    std::vector<Source> sources;
    bool pressed = false;
    double strength = 0.0;
    double raw = 0.0;
    uint64_t pressed_frame = UINT64_MAX;
    uint64_t released_frame = UINT64_MAX;
  };
  struct Pad {
    bool connected = false;  // false: only injected events named it
    std::string name;
    std::set<int> buttons;
    double axes[SDL_CONTROLLER_AXIS_MAX] = {};
  };

  void apply(const InputEvent& e);
  void update_source(ActionState& st, uint64_t id, const ActionMatch& m);
  const ActionState* state(std::string_view action) const;
  void warn_unknown(std::string_view action) const;
  int device_for_instance(SDL_JoystickID id) const;
  void emit(const InputEvent& e, std::vector<InputEvent>* out);
  void queue_injected(const InputEvent& e);
  // The touch event a mouse event stands for, when touch emulation is on.
  bool touch_from_mouse(const InputEvent& mouse, InputEvent& touch);

  InputMap _map;
  std::map<std::string, ActionState, std::less<>> _actions;
  uint64_t _frame = 0;

  std::set<SDL_Keycode> _keys;
  std::set<SDL_Scancode> _scancodes;
  std::set<int> _mouse_buttons;
  Vec2 _mouse_position;
  std::map<int, Pad> _pads;      // by device number
  std::map<int, Vec2> _touches;  // by finger index
  bool _mouse_visible = true;
  bool _touch_from_mouse = false;
  int _mouse_finger = -1;

  std::vector<InputEvent> _injected;
  bool _injected_overflow_warned = false;
  mutable std::set<std::string, std::less<>> _warned_actions;

  // SDL side
  bool _sdl_started = false;
  std::map<SDL_JoystickID, std::pair<SDL_GameController*, int>> _controllers;  // -> (handle, device)
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> _fingers;                // -> finger index
};

}  // namespace eng
