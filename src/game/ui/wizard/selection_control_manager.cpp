#include "game/ui/wizard/selection_control_manager.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/ui/ui_layer.h"

namespace kel {

namespace {

// Every action the manager reads, so that releases clear what was held.
constexpr const char* kAllActions[] = {"ui_page_left",  "ui_page_right", "ui_left",   "move_left", "ui_right",
                                       "move_right",    "ui_up",         "move_up",   "ui_down",   "move_down",
                                       "focus",         "ui_accept",     "ui_cancel", "ui_tips",   "ui_joypad_select",
                                       "ui_inner_world"};

}  // namespace

SelectionControlManager::SelectionControlManager() : eng::Node("SelectionControlManager") {}

SelectionControlManager::~SelectionControlManager() {
  if (registered_) registered_->remove_input_router(this);
}

void SelectionControlManager::_enter_tree() {
  registered_ = tree();
  registered_->add_input_router(this);
}

void SelectionControlManager::_exit_tree() {
  if (registered_) registered_->remove_input_router(this);
  registered_ = nullptr;
}

int SelectionControlManager::input_priority() const {
  // Just above the screen's layer: keys and pads reach the manager before its buttons.
  return (layer_ ? layer_->layer() : 0) + 1;
}

const eng::InputMap& SelectionControlManager::map() const {
  return layer_ ? layer_->input_map() : eng::default_ui_input_map();
}

bool SelectionControlManager::fresh_press(const eng::InputEvent& e, const char* action) {
  if (!map().event_is_action_pressed(e, action)) return false;
  return held_.insert(action).second;
}

void SelectionControlManager::change_step(int value, bool from_cancel) {
  if (focused_step == MAX_STEP && value == -1 && from_cancel) {
    // Keys and pads close the panel as its close button does: one step back, not two.
    close_requested.emit();
    return;
  }
  focused_step = std::clamp(focused_step + value, 1, MAX_STEP);
  if (value > 0) {
    next_step.emit(focused_step);
  } else {
    previous_step.emit(focused_step);
  }
  step_changed.emit(focused_step);
}

bool SelectionControlManager::route_input(const eng::InputEvent& e) {
  if (e.is_mouse() || e.is_touch()) return false;
  const eng::InputMap& m = map();
  bool tips_released = false;
  for (const char* a : kAllActions) {
    if (!m.event_is_action_released(e, a)) continue;
    if (held_.erase(a) && std::string_view(a) == "ui_tips") tips_released = true;
  }
  // Both names of a pair go down with one key: each is marked held, the first one acts.
  auto either = [this, &e](const char* a, const char* b) {
    const bool first = fresh_press(e, a);
    const bool second = fresh_press(e, b);
    return first || second;
  };
  if (fresh_press(e, "ui_page_left")) {
    page_changed.emit(-1);
  } else if (fresh_press(e, "ui_page_right")) {
    page_changed.emit(1);
  } else if (either("ui_left", "move_left")) {
    select_index.emit(-1);
  } else if (either("ui_right", "move_right")) {
    select_index.emit(1);
  } else if (either("ui_up", "move_up")) {
    select_index_y.emit(-1);
  } else if (either("ui_down", "move_down")) {
    select_index_y.emit(1);
  } else if (either("focus", "ui_accept")) {
    confirmed.emit();
  } else if (fresh_press(e, "ui_cancel")) {
    change_step(-1, true);
  } else if (fresh_press(e, "ui_tips")) {
    request_tooltip.emit();
  } else if (tips_released) {
    tooltip_denied.emit();
  } else if (fresh_press(e, "ui_joypad_select")) {
    exit.emit();
  } else if (fresh_press(e, "ui_inner_world")) {
    inner_world_requested.emit();
  } else {
    // A release, a repeat, or no action of the wizard: a repeat of a held action is still
    // the wizard's and is used up, the rest goes on.
    for (const char* a : kAllActions) {
      if (m.event_is_action_pressed(e, a, true)) return true;
    }
    return false;
  }
  return true;
}

void add_wizard_actions(eng::InputMap& map) {
  using B = eng::InputBinding;
  auto add = [&map](const char* name, std::initializer_list<B> bindings) {
    if (!map.has_action(name)) map.add_action(name);
    for (const B& b : bindings) {
      if (!map.action_has_event(name, b)) map.action_add_event(name, b);
    }
  };
  add("ui_page_left", {B::key(SDLK_PAGEUP), B::key(SDLK_q), B::pad_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)});
  add("ui_page_right", {B::key(SDLK_PAGEDOWN), B::pad_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)});
  add("ui_tips", {B::key(SDLK_t), B::pad_button(SDL_CONTROLLER_BUTTON_X)});
  add("ui_joypad_select", {B::pad_button(SDL_CONTROLLER_BUTTON_BACK)});
  add("ui_inner_world", {B::key(SDLK_i), B::pad_button(SDL_CONTROLLER_BUTTON_Y)});
}

}  // namespace kel
