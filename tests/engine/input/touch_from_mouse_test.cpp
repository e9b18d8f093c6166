/*
 * Feeds mouse events straight into Input, without SDL, and checks the touches it makes from them
 * when emulation is on. Each test drives parse_input_event, looks at the touch state and then
 * drains the injected events to compare the whole sequence. The mouse's finger shares its indices
 * with real fingers, so the number it gets depends on which are already down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace eng {
namespace {

using E = InputEvent;

// The touches that mouse events turned into, written as "touch F down/drag/up".
std::vector<std::string> touches_of(Input& in) {
  // Taking the injected events empties that list, so each call reports only what came since the
  // last one.
  std::vector<std::string> out;
  for (const InputEvent& e : in.take_injected_events()) {
    // Real touches are passed over, which is why finger 0 never shows up in the first test's list.
    if (!e.is_touch() || !e.emulated) continue;
    const char* what = e.type == InputEventType::screen_drag ? "drag" : (e.pressed ? "down" : "up");
    out.push_back("touch " + std::to_string(e.finger) + " " + what);
  }
  return out;
}

TEST(TouchFromMouse, TheLeftButtonBecomesAFingerOfItsOwn) {
  Input in;
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {10, 10}));
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, false, {10, 10}));
  EXPECT_TRUE(touches_of(in).empty()) << "off unless asked for";

  in.set_emulate_touch_from_mouse(true);
  // With index 0 taken, the mouse must get 1, or its release would lift the real finger.
  in.parse_input_event(E::make_touch(0, true, {500, 500}));  // a real finger holds 0
  in.parse_input_event(E::make_mouse_motion({20, 20}, {10, 10}));  // no button: nothing
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_RIGHT, true, {20, 20}));
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {20, 20}));
  EXPECT_TRUE(in.is_touch_pressed(1));
  EXPECT_EQ(in.mouse_touch_finger(), 1);
  // The button mask is what makes this motion a drag; the motion above had none.
  in.parse_input_event(E::make_mouse_motion({80, 60}, {60, 40}, SDL_BUTTON_LMASK));
  EXPECT_EQ(in.touch_position(1), Vec2(80, 60));
  // Mouse events SDL made up from a real touch never make another.
  E fake = E::make_mouse_button(SDL_BUTTON_LEFT, true, {500, 500});
  fake.emulated = true;
  in.parse_input_event(fake);
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, false, {80, 60}));
  EXPECT_FALSE(in.is_touch_pressed(1));
  EXPECT_TRUE(in.is_touch_pressed(0));
  EXPECT_EQ(touches_of(in), (std::vector<std::string>{"touch 1 down", "touch 1 drag", "touch 1 up"}));
}

TEST(TouchFromMouse, SwitchingItOffOrLosingFocusLetsTheFingerGo) {
  Input in;
  in.set_emulate_touch_from_mouse(true);
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {20, 20}));
  // The button is still down here, so switching off has to send the "up" itself, or the finger
  // would stay pressed.
  in.set_emulate_touch_from_mouse(false);
  EXPECT_FALSE(in.is_touch_pressed(0));
  EXPECT_EQ(touches_of(in), (std::vector<std::string>{"touch 0 down", "touch 0 up"}));

  in.set_emulate_touch_from_mouse(true);
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {20, 20}));
  in.release_pressed_events();
  // -1 means that the mouse holds no finger.
  EXPECT_EQ(in.mouse_touch_finger(), -1);
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {30, 30}));
  EXPECT_EQ(in.mouse_touch_finger(), 0) << "a new press starts a new finger";
}

}  // namespace
}  // namespace eng
