/*
 * Turns one finger's drag into the strengths of the four move actions. Touch events set the finger
 * and the origin, and each change goes through push, which stores the vector for drawing and
 * presses or releases the actions.
 */
#include "game/ui/touch_stick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "game/core/services.h"

namespace kel {

TouchStick::TouchStick(std::string name) : eng::Control(std::move(name)) { set_rect({{0, 0}, {1080, 1920}}); }

eng::Input* TouchStick::input() const {
  if (input_) return input_;
  Services* s = services_if_any();
  return s ? s->platform().input : nullptr;
}

void TouchStick::push(eng::Vec2 v) {
  vector_ = v;
  eng::Input* in = input();
  if (!in) return;
  // Opposite actions get opposite signs, so at most one of a pair is pressed: x = 0.5 presses
  // move_right at 0.5 and releases move_left. A zero vector releases all four.
  const auto press = [in](const char* action, double strength) {
    if (strength > kDeadZone) {
      in->action_press(action, std::min(1.0, strength));
    } else {
      in->action_release(action);
    }
  };
  press("move_left", -v.x);
  press("move_right", v.x);
  press("move_up", -v.y);
  press("move_down", v.y);
}

void TouchStick::_input(const eng::InputEvent& e) {
  if (e.type == eng::InputEventType::screen_touch) {
    // Further fingers are ignored until the first one is lifted.
    if (e.pressed && finger_ < 0) {
      finger_ = e.finger;
      origin_ = e.position;
      push({});
    } else if (!e.pressed && e.finger == finger_) {
      finger_ = -1;
      push({});
    }
  } else if (e.type == eng::InputEventType::screen_drag && e.finger == finger_) {
    // With radius 160, a drag of 80 pixels to the right gives (0.5, 0); longer drags are cut to
    // length 1.
    push(((e.position - origin_) / radius).limit_length(1.0));
  }
}

void TouchStick::_draw(eng::Canvas& c) {
  if (finger_ < 0) return;
  c.draw_circle_outline(origin_, radius, eng::Color{1, 1, 1, 0.35f}, 6.0);
  c.draw_circle(origin_ + vector_ * radius, radius * 0.35, eng::Color{1, 1, 1, 0.35f});
}

}  // namespace kel
